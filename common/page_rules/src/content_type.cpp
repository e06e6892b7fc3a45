/*
 * Picks the media type of a page file in two stages. The file's bytes are held against the
 * signature table first, and the extension table is searched when no signature fits or the path
 * ends in ".svg". The returned view points into the table, so it outlives both arguments.
 */
#include "page_rules/content_type.hpp"

#include <algorithm>

#include "content_type_table.hpp"

namespace hexbuster::page_rules {
namespace {

bool matches(std::span<const unsigned char> data, const BytePattern& pattern) {
    // The order matters: the first test keeps the unsigned subtraction in the second from wrapping
    // round.
    if (data.size() < pattern.at || data.size() - pattern.at < pattern.bytes.size()) return false;
    for (std::size_t i = 0; i < pattern.bytes.size(); ++i) {
        const auto mask = pattern.mask.empty() ? 0xFF : static_cast<unsigned char>(pattern.mask[i]);
        const auto expected = static_cast<unsigned char>(pattern.bytes[i]);
        // Both sides are masked, so pattern bits outside the mask have no effect.
        if ((data[pattern.at + i] & mask) != (expected & mask)) return false;
    }
    return true;
}

// Only binary formats: data that merely looks like text is typed by its path instead.
const Signature* sniff(std::span<const unsigned char> data) {
    const auto found = std::find_if(kSignatures.begin(), kSignatures.end(), [&](const auto& known) {
        return std::all_of(known.patterns.begin(), known.patterns.end(),
                           [&](const BytePattern& pattern) { return matches(data, pattern); });
    });
    return found == kSignatures.end() ? nullptr : &*found;
}

}  // namespace

std::string_view content_type_for(std::string_view requested_path,
                                  std::span<const unsigned char> data) {
    if (!requested_path.ends_with(".svg")) {
        if (const Signature* sniffed = sniff(data)) return sniffed->type;
    }
    // For "archive.tar.css" this leaves "css"; a path ending in a dot leaves an empty extension.
    const auto dot = requested_path.rfind('.');
    const auto extension =
        dot == std::string_view::npos ? requested_path : requested_path.substr(dot + 1);
    for (const auto& [known, type] : kTypesByExtension) {
        if (known == extension) return type;
    }
    return kOtherwiseType;
}

}  // namespace hexbuster::page_rules
