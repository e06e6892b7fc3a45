#pragma once
// A whole game played natively by the scripted player and recorded as the module records it, with
// what the page would have seen: the tests' and benchmarks' source of real recordings.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/engine.hpp"

namespace game_testing {

struct PlayedGame {
    std::vector<std::uint8_t> recording;
    bool ended = false;
    std::uint32_t score = 0;
    std::vector<int> achievements;
    std::uint64_t steps = 0;
    std::uint64_t frames = 0;
    double seconds = 0;  ///< real time the frames covered
};

/// Frame lengths of an uneven screen (6.9 to 25 ms), cycled.
inline constexpr std::array<double, 8> uneven_frames = {16.7, 16.6, 16.7, 6.9,
                                                        25.0, 16.7, 8.3,  16.6};

/// Does nothing to the world between frames.
void leave_alone(engine::World& world);

/// A game of that player until it ends or `max_frames` have run; `between_frames` may change the
/// world before each frame (a recording of such a game replays only with the same changes).
PlayedGame play(std::uint64_t seed, std::uint64_t max_frames,
                std::span<const double> frame_ms = uneven_frames,
                void (*between_frames)(engine::World&) = leave_alone);

}  // namespace game_testing
