#include "pages/brotli_decoder.hpp"

#include <brotli/decode.h>

namespace hexbuster::pages {

std::optional<std::vector<unsigned char>> brotli_decompress(
    std::span<const unsigned char> compressed, std::size_t size) {
    // One byte of slack lets a stream that expands to more than `size` be told apart.
    std::vector<unsigned char> bytes(size + 1);
    std::size_t decoded = bytes.size();
    const auto result =
        BrotliDecoderDecompress(compressed.size(), compressed.data(), &decoded, bytes.data());
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != size) return std::nullopt;
    bytes.resize(size);
    return bytes;
}

}  // namespace hexbuster::pages
