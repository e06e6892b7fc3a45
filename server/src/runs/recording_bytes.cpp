/*
 * Converts recordings between raw bytes and base64 text and computes their hex digest, all through
 * libsodium.
 */
#include "runs/recording_bytes.hpp"

#include <sodium.h>

#include <array>

namespace hexbuster::runs {

std::optional<std::vector<std::uint8_t>> decode_recording(std::string_view base64,
                                                          std::size_t max_bytes) {
    // Padding makes this estimate up to 2 bytes too high, hence the + 2: 8 characters ending in
    // "==" estimate 6 but decode to 4, which max_bytes 4 must let through.
    if (base64.size() / 4 * 3 > max_bytes + 2) return std::nullopt;
    std::vector<std::uint8_t> bytes(base64.size() / 4 * 3 + 3);
    std::size_t decoded = 0;
    const char* end = nullptr;
    // Given an end pointer, libsodium stops at the first character it cannot decode and still
    // reports success, so comparing end with the text's end is what refuses trailing junk.
    if (sodium_base642bin(bytes.data(), bytes.size(), base64.data(), base64.size(), nullptr,
                          &decoded, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != base64.data() + base64.size() || decoded > max_bytes) {
        return std::nullopt;
    }
    bytes.resize(decoded);
    return bytes;
}

std::string encode_recording(std::span<const std::uint8_t> recording) {
    std::string text(sodium_base64_encoded_len(recording.size(), sodium_base64_VARIANT_ORIGINAL),
                     '\0');
    sodium_bin2base64(text.data(), text.size(), recording.data(), recording.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    text.pop_back();  // the terminating NUL
    return text;
}

std::string recording_digest(std::span<const std::uint8_t> recording) {
    std::array<unsigned char, crypto_generichash_BYTES> digest{};
    crypto_generichash(digest.data(), digest.size(), recording.data(), recording.size(), nullptr,
                       0);
    // Two digits per byte and a NUL: 32 bytes need 65 characters, 64 after pop_back.
    std::string hex(digest.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    hex.pop_back();
    return hex;
}

}  // namespace hexbuster::runs
