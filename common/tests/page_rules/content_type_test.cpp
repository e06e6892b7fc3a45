/*
 * Runs content_type_for over a table of paths and leading bytes, one test per row. The rows cover
 * types found by signature, types found by extension, and inputs that come close to a signature
 * but must fall back to the path.
 */
#include "page_rules/content_type.hpp"

#include <gtest/gtest.h>

#include <string>

namespace hexbuster::page_rules {
namespace {

// The data is a std::string so that it can hold zero bytes.
struct TypeCase {
    std::string name;
    std::string path;
    std::string data;
    std::string type;
};

class ContentType : public testing::TestWithParam<TypeCase> {};

TEST_P(ContentType, ComesFromTheSignatureElseFromThePath) {
    const auto& data = GetParam().data;
    // Views the parameter's own string, which stays alive for the whole test.
    const std::span bytes(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    EXPECT_EQ(content_type_for(GetParam().path, bytes), GetParam().type);
}

// Eight signature bytes and four of filler.
const std::string kPng("\x89PNG\r\n\x1A\n....", 12);

// Each name becomes part of a test name, so it must be unique and use only letters, digits and
// underscores. The wasm data gives its length because it starts with a zero byte, where a plain
// literal would end. Among the near misses, "RIFF" followed by "AVI " is neither WebP nor WAV, so
// ".bin" decides; four bytes of the PNG signature are not enough; and in FF C0 the second byte
// lacks the third of the top three bits that a frame sync needs, so ".txt" decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentType,
    testing::Values(
        TypeCase{"png", "img_app/icon.png", kPng, "image/png"},
        TypeCase{"png_whatever_its_name", "img_app/icon.txt", kPng, "image/png"},
        TypeCase{"jpeg", "img_app/bg.jpg", "\xFF\xD8\xFF\xE0 JFIF", "image/jpeg"},
        TypeCase{"mp3_id3", "play/achievement.mp3", "ID3\x04....", "audio/mpeg"},
        TypeCase{"mp3_frame", "a.mp3", "\xFF\xFB\x90\x64....", "audio/mpeg"},
        TypeCase{"woff2", "media/inter.woff2", "wOF2....", "font/woff2"},
        TypeCase{"wasm", "play/game_bg.wasm", std::string("\0asm\x01\0\0\0", 8),
                 "application/wasm"},
        TypeCase{"gif", "a.gif", "GIF89a..", "image/gif"},
        TypeCase{"gif87a", "a", "GIF87a..", "image/gif"},
        TypeCase{"webp", "a.webp", "RIFF....WEBPVP8 ", "image/webp"},
        TypeCase{"wav", "a.wav", "RIFF....WAVEfmt ", "audio/wav"},
        TypeCase{"riff_of_neither_kind", "a.bin", "RIFF....AVI LIST", "application/octet-stream"},
        TypeCase{"cut_short_signature", "a.txt", "\x89PNG", "text/plain"},
        TypeCase{"frame_sync_needs_eleven_bits", "a.txt", "\xFF\xC0\x90\x64", "text/plain"},
        TypeCase{"ogg", "a.ogg", "OggS....", "audio/ogg"},
        TypeCase{"woff", "a.woff", "wOFF....", "font/woff"},
        TypeCase{"pdf", "a.pdf", "%PDF-1.7", "application/pdf"},
        TypeCase{"svg_not_sniffed", "logo.svg", kPng, "image/svg+xml"},
        TypeCase{"text_typed_by_path", "play/index.js", "export {}", "text/javascript"},
        TypeCase{"mjs", "a.mjs", "", "text/javascript"},
        TypeCase{"css", "media/app.css", "body{}", "text/css"},
        TypeCase{"less", "a.less", "", "text/css"}, TypeCase{"csv", "a.csv", "1,2", "text/csv"},
        TypeCase{"html", "index.html", "<!doctype html>", "text/html"},
        TypeCase{"ico", "favicon.ico", "", "image/vnd.microsoft.icon"},
        TypeCase{"json", "manifest.json", "{}", "application/json"},
        TypeCase{"jsonld", "a.jsonld", "{}", "application/ld+json"},
        TypeCase{"mp4", "a.mp4", "", "video/mp4"},
        TypeCase{"bin", "a.bin", "", "application/octet-stream"},
        TypeCase{"rtf", "a.rtf", "{\\rtf1", "application/rtf"},
        TypeCase{"txt", "home.txt", "page data", "text/plain"},
        TypeCase{"no_dot_is_a_document", "home", "home page", "text/html"},
        TypeCase{"unknown_extension", "a.xyz", "", "text/html"},
        TypeCase{"last_dot_counts", "archive.tar.css", "", "text/css"}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace hexbuster::page_rules
