#include <array>
#include <cstring>

#include "probes.hpp"

namespace engine::headless {
namespace {
uint32_t read_be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
}  // namespace

std::optional<Image> probe_png(std::span<const uint8_t> bytes) {
    // Signature, then the first chunk, which must be IHDR: length, type, width, height.
    constexpr std::array<uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature.data(), signature.size()) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const Image image{read_be32(bytes.data() + 16), read_be32(bytes.data() + 20)};
    if (image.width == 0 || image.height == 0) return std::nullopt;
    return image;
}

}  // namespace engine::headless
