#include <cstring>

#include "probes.hpp"

namespace engine::headless {
namespace {
uint64_t read_le(const uint8_t* p, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}
constexpr std::size_t page_header_size = 27;
}  // namespace

std::optional<Sound> probe_ogg_vorbis(std::span<const uint8_t> bytes) {
    // First page: header, segment table, then the identification packet
    // "\x01vorbis", version (4), channels (1), sample rate (4, little-endian).
    if (bytes.size() < page_header_size || std::memcmp(bytes.data(), "OggS", 4) != 0)
        return std::nullopt;
    const std::size_t packet = page_header_size + bytes[26];
    if (bytes.size() < packet + 16 || std::memcmp(bytes.data() + packet, "\x01vorbis", 7) != 0)
        return std::nullopt;
    const uint64_t sample_rate = read_le(bytes.data() + packet + 12, 4);
    if (sample_rate == 0) return std::nullopt;

    // The last page's granule position is the stream's length in samples.
    for (std::size_t at = bytes.size() - page_header_size + 1; at-- > 0;) {
        if (std::memcmp(bytes.data() + at, "OggS", 4) != 0) continue;
        const uint64_t samples = read_le(bytes.data() + at + 6, 8);
        return Sound{
            static_cast<float>(static_cast<double>(samples) / static_cast<double>(sample_rate))};
    }
    return std::nullopt;
}

}  // namespace engine::headless
