// The replay entry on any bytes: it answers an outcome or a refusal, within its limits, without a
// crash or a hang, with an answer for every prefix length asked (every length up to the input's
// and a little beyond) and signals that hold together. An input whose first byte is even gets
// this build's header (seed from the next byte) and a valid checksum around the rest, so the
// fuzzer plays real games.
#include <chrono>
#include <cmath>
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
    // Every length, asked from the longest down: the answers come in the order asked.
    hexbuster::replay::Observations observations;
    for (std::size_t length = bytes.size() + 8; length-- > 0;)
        observations.prefix_lengths.push_back(length);
    const auto result = hexbuster::replay::replay(bytes, limits, observations);
    const auto* outcome = std::get_if<hexbuster::replay::Outcome>(&result);
    if (!outcome) return 0;
    if (outcome->fixed_steps > limits.max_steps) __builtin_trap();
    if (outcome->achievement_steps.size() != outcome->achievements.size()) __builtin_trap();
    const auto& steps = outcome->steps_at_prefixes;
    if (steps.size() != observations.prefix_lengths.size()) __builtin_trap();
    // Longer prefixes run no fewer steps, none more than the whole; the header alone runs none,
    // the frames end at the checksum.
    std::uint64_t later = outcome->fixed_steps;
    for (const auto& answer : steps) {
        if (!answer) continue;
        if (*answer > later) __builtin_trap();
        later = *answer;
    }
    if (steps[steps.size() - 1 - hexbuster::replay::header_size] != 0u) __builtin_trap();
    if (steps[steps.size() - 1 - (bytes.size() - 4)] != outcome->fixed_steps) __builtin_trap();
    const auto& signals = outcome->signals;
    if (signals.stops_on_red_onset > signals.turn_stops || !(signals.stop_spread_rad >= 0) ||
        !(signals.peak_taps_per_second >= 0) || !std::isfinite(signals.arrivals.slow_quarter_ms))
        __builtin_trap();
    (void)hexbuster::replay::beyond_a_person(signals);
    return 0;
}
