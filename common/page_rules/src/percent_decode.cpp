/*
 * Turns percent-encoded text into valid UTF-8 in two passes. The first resolves the escapes to raw
 * bytes; the second walks those bytes one sequence at a time, copying the well-formed ones and
 * replacing the others. Escapes are all resolved before any check because one character may span
 * several: "%C3%A9" is a single two-byte character.
 */
#include "page_rules/percent_decode.hpp"

#include <optional>

namespace hexbuster::page_rules {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::optional<unsigned char> hex_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned char>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned char>(c - 'A' + 10);
    return std::nullopt;
}

std::string decode_escapes(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape cut off by the end of the text, such as "%4", is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            const auto high = hex_value(text[i + 1]);
            const auto low = hex_value(text[i + 2]);
            if (high && low) {
                bytes.push_back(static_cast<char>(*high << 4 | *low));
                // With the loop's own increment this skips the whole escape. Output is not scanned
                // again, so "%2541" becomes "%41", not "A".
                i += 2;
                continue;
            }
        }
        bytes.push_back(text[i]);
    }
    return bytes;
}

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at `at`, or the length of its maximal invalid prefix
// (at least 1) with `valid` false. Follows the Unicode table of well-formed byte sequences.
std::size_t sequence_at(std::string_view bytes, std::size_t at, bool& valid) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    valid = false;
    if (lead < 0x80) {
        valid = true;
        return 1;
    }
    std::size_t length = 0;
    // Bounds for the second byte only. The narrower ones below shut out overlong forms (E0, F0),
    // surrogates (ED) and values above U+10FFFF (F4).
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 1;
    }
    std::size_t taken = 1;
    for (; taken < length && at + taken < bytes.size(); ++taken) {
        const auto byte = static_cast<unsigned char>(bytes[at + taken]);
        const bool in_range = taken == 1 ? (byte >= low && byte <= high) : is_continuation(byte);
        // The offending byte is not counted, so the caller reads it afresh: E2 82 41 gives one
        // replacement and then "A".
        if (!in_range) return taken;
    }
    // False when the text ends in the middle of a sequence.
    valid = taken == length;
    return taken;
}

}  // namespace

std::string percent_decode_utf8(std::string_view text) {
    const std::string bytes = decode_escapes(text);
    std::string decoded;
    decoded.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        bool valid = false;
        const std::size_t length = sequence_at(bytes, at, valid);
        if (valid) {
            decoded.append(bytes, at, length);
        } else {
            decoded.append(kReplacement);
        }
        at += length;
    }
    return decoded;
}

}  // namespace hexbuster::page_rules
