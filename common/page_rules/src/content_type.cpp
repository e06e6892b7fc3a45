#include "page_rules/content_type.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace hexbuster::page_rules {
namespace {

bool starts_with(std::span<const unsigned char> data, std::string_view prefix, std::size_t at = 0) {
    return data.size() >= at + prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

bool is_mpeg_audio_frame(std::span<const unsigned char> data) {
    return data.size() >= 2 && data[0] == 0xFF && (data[1] & 0xE0) == 0xE0;
}

// Only binary formats: data that merely looks like text is typed by its path instead.
std::optional<std::string_view> sniff(std::span<const unsigned char> data) {
    using namespace std::string_view_literals;
    if (starts_with(data, "\x89PNG\r\n\x1A\n"sv)) return "image/png";
    if (starts_with(data, "\xFF\xD8\xFF"sv)) return "image/jpeg";
    if (starts_with(data, "GIF87a"sv) || starts_with(data, "GIF89a"sv)) return "image/gif";
    if (starts_with(data, "RIFF"sv) && starts_with(data, "WEBP"sv, 8)) return "image/webp";
    if (starts_with(data, "RIFF"sv) && starts_with(data, "WAVE"sv, 8)) return "audio/wav";
    if (starts_with(data, "ID3"sv) || is_mpeg_audio_frame(data)) return "audio/mpeg";
    if (starts_with(data, "OggS"sv)) return "audio/ogg";
    if (starts_with(data, "wOF2"sv)) return "font/woff2";
    if (starts_with(data, "wOFF"sv)) return "font/woff";
    if (starts_with(data, "\0asm"sv)) return "application/wasm";
    if (starts_with(data, "%PDF-"sv)) return "application/pdf";
    return std::nullopt;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kByExtension{{
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"bin", "application/octet-stream"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
}};

}  // namespace

std::string_view content_type_for(std::string_view requested_path,
                                  std::span<const unsigned char> data) {
    if (!requested_path.ends_with(".svg")) {
        if (const auto sniffed = sniff(data)) return *sniffed;
    }
    const auto dot = requested_path.rfind('.');
    const auto extension =
        dot == std::string_view::npos ? requested_path : requested_path.substr(dot + 1);
    for (const auto& [known, type] : kByExtension) {
        if (known == extension) return type;
    }
    return "text/html";
}

}  // namespace hexbuster::page_rules
