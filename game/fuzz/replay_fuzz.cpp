// The replay entry on any bytes: it answers an outcome or a refusal, within its limits, without a
// crash or a hang. An input whose first byte is even gets this build's header (seed from the
// next byte) and a valid checksum around the rest, so the fuzzer plays real games.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "replay/recording.hpp"
#include "replay/replay.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    if (size > 1 && data[0] % 2 == 0) {
        const auto identity =
            hexbuster::replay::identity_from_hex(hexbuster::replay::rules_identity());
        std::vector<std::uint8_t> wrapped =
            hexbuster::replay::RecordingWriter(*identity, data[1]).bytes();
        wrapped.resize(hexbuster::replay::header_size);
        wrapped.insert(wrapped.end(), data + 2, data + size);
        const std::uint32_t crc = hexbuster::replay::crc32(wrapped);
        for (int i = 0; i < 4; ++i) wrapped.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
        bytes = std::move(wrapped);
    }
    // Small limits keep each run short; the limits themselves are part of what is tested.
    const hexbuster::replay::Limits limits{1 << 16, 600, std::chrono::milliseconds(2000)};
    const auto result = hexbuster::replay::replay(bytes, limits);
    if (const auto* outcome = std::get_if<hexbuster::replay::Outcome>(&result))
        if (outcome->fixed_steps > limits.max_steps) __builtin_trap();
    return 0;
}
