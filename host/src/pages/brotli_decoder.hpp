#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace hexbuster::pages {

// Decompresses one whole Brotli stream that is known to expand to `size` bytes; empty when the
// stream is damaged or does not expand to exactly that size.
std::optional<std::vector<unsigned char>> brotli_decompress(
    std::span<const unsigned char> compressed, std::size_t size);

}  // namespace hexbuster::pages
