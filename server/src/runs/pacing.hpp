#pragma once
// Whether a game's checkpoints show it played live at the game's own speed. A run that cannot
// show it is not refused (a dropped connection is no offence) but held for review.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "storage/store.hpp"

namespace hexbuster::runs {

// A checkpoint placed by the replay: the game time its prefix had played, and when it arrived.
struct PacePoint {
    std::int64_t game_ms = 0;
    std::int64_t arrived_at_ms = 0;  // Unix milliseconds
};

// A stretch of game time without a checkpoint longer than this leaves the pace unknown ("unpaced":
// the connection dropped, or the end came later through the outbox). The page sends one every
// 10 s of game time; three times that forgives two lost in a row, and a game shorter than it
// needs none.
inline constexpr std::int64_t max_unobserved_ms = 30'000;

// Slow motion is judged on the median of game time over wall time between consecutive
// checkpoints: a pause (the tab hidden, the window minimised: the game's clock stops, and a
// frame counts at most 250 ms) makes one interval look slow, a slowed clock makes them all. The
// median needs at least this many intervals; a shorter record is not judged.
inline constexpr std::size_t min_paced_intervals = 3;
// Clearly below 1: a checkpoint's way through the network moves a 10 s interval by well under a
// second either way, and a machine whose frames pass the 250 ms clamp loses game time too but is
// hardly playable. A slowed clock worth having (reactions a good deal easier) is below it.
inline constexpr double slow_motion_below = 0.8;

// What the checkpoints showed of a game, kept with the run for a moderator.
struct PaceSummary {
    std::size_t checkpoints = 0;
    std::int64_t longest_unobserved_ms = 0;
    std::size_t intervals = 0;  // between consecutive checkpoints, the server's clock moving on
    std::optional<double> median_pace;  // game time over wall time; none below min_paced_intervals
};

PaceSummary pace_summary(std::span<const PacePoint> checkpoints, std::int64_t game_ms);

// The held reasons the checkpoints (in increasing length) give for a game of `game_ms`:
// "unpaced", "slow_motion", or none.
std::vector<storage::HeldReason> pace_holds(std::span<const PacePoint> checkpoints,
                                            std::int64_t game_ms);

}  // namespace hexbuster::runs
