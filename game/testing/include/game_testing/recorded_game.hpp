#pragma once
// A whole game played natively by scripted hands and recorded as the module records it, with
// what the page would have seen: the tests' and benchmarks' source of real recordings.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/engine.hpp"
#include "game_testing/scripted_player.hpp"

namespace game_testing {

/// A prefix of the recording the page could vouch for while the game went on: `length` leading
/// bytes that later frames never changed (Recorder::settled_size), and the fixed steps the frames
/// in them ran.
struct Checkpoint {
    std::size_t length;
    std::uint64_t steps;
};

struct PlayedGame {
    std::vector<std::uint8_t> recording;
    bool ended = false;
    std::uint32_t score = 0;
    std::vector<int> achievements;
    std::uint64_t steps = 0;
    std::uint64_t frames = 0;
    double seconds = 0;  ///< real time the frames covered
    /// The latest settled prefix each time another 10 s of game time had passed, as the page
    /// posts them.
    std::vector<Checkpoint> checkpoints;
};

/// Game time between two checkpoints, as the page spaces them.
inline constexpr double checkpoint_every_seconds = 10;

/// Frame lengths of an uneven screen (6.9 to 25 ms), cycled.
inline constexpr std::array<double, 8> uneven_frames = {16.7, 16.6, 16.7, 6.9,
                                                        25.0, 16.7, 8.3,  16.6};

/// Does nothing to the world between frames.
void leave_alone(engine::World& world);

/// The keys of the coming frame, from the world as the last frame left it: `frame` counts the
/// frames so far, `now_ms` the game time they covered.
using Hands = std::function<void(engine::World& world, std::uint64_t frame, double now_ms,
                                 const SetKey& set)>;

/// A game of those hands until it ends or `max_frames` have run; `between_frames` may change the
/// world before each frame (a recording of such a game replays only with the same changes).
PlayedGame play(const Hands& hands, std::uint64_t seed, std::uint64_t max_frames,
                std::span<const double> frame_ms = uneven_frames,
                void (*between_frames)(engine::World&) = leave_alone);

/// A game of a player of `kind`, its hands seeded with the game's seed.
PlayedGame play(PlayerKind kind, std::uint64_t seed, std::uint64_t max_frames,
                std::span<const double> frame_ms = uneven_frames,
                void (*between_frames)(engine::World&) = leave_alone);

/// A game of the frame-perfect player.
inline PlayedGame play(std::uint64_t seed, std::uint64_t max_frames,
                       std::span<const double> frame_ms = uneven_frames,
                       void (*between_frames)(engine::World&) = leave_alone) {
    return play(PlayerKind::FramePerfect, seed, max_frames, frame_ms, between_frames);
}

}  // namespace game_testing
