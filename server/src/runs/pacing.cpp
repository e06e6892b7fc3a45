/*
 * Turns a game's checkpoints into two measures and holds the run when either is out of bounds. One
 * is the longest stretch of game time without a checkpoint; the other is the median speed of game
 * time against the server's clock. They are judged separately, so a run can be held for both, for
 * one or for neither. `pace_holds` works from the same summary that `pace_summary` gives to other
 * callers.
 */
#include "runs/pacing.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "runs/real_time.hpp"

namespace hexbuster::runs {
namespace {

// The stretches before the first checkpoint and after the last count too. Checkpoints at 10,000
// and 45,000 ms in a game of 50,000 ms leave gaps of 10,000, 35,000 and 5,000, so the result is
// 35,000; with no checkpoints it is the whole game.
std::int64_t longest_unobserved_ms(std::span<const PacePoint> checkpoints, std::int64_t game_ms) {
    std::int64_t longest = 0;
    std::int64_t previous = 0;
    for (const auto& checkpoint : checkpoints) {
        longest = std::max(longest, checkpoint.game_ms - previous);
        previous = checkpoint.game_ms;
    }
    return std::max(longest, game_ms - previous);
}

// Game time over wall time between consecutive checkpoints.
std::vector<double> pace_ratios(std::span<const PacePoint> checkpoints) {
    std::vector<double> ratios;
    for (std::size_t index = 1; index < checkpoints.size(); ++index) {
        const auto wall_ms =
            checkpoints[index].arrived_at_ms - checkpoints[index - 1].arrived_at_ms;
        // A zero or negative span would give an infinite or negative ratio and distort the median.
        // The interval is left out, so there may be fewer ratios than checkpoints less one.
        if (wall_ms <= 0) continue;  // the server's clock stepped back
        ratios.push_back(
            static_cast<double>(checkpoints[index].game_ms - checkpoints[index - 1].game_ms) /
            static_cast<double>(wall_ms));
    }
    return ratios;
}

// Taken by value because it sorts. `values` must not be empty, which the caller's minimum count
// ensures. An even count averages the middle two: 0.5, 0.9, 1.0 and 1.1 give 0.95.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string two_decimals(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

PaceSummary pace_summary(std::span<const PacePoint> checkpoints, std::int64_t game_ms) {
    const auto ratios = pace_ratios(checkpoints);
    // The minimum applies to the ratios that could be used, so four checkpoints are enough only if
    // none of their three intervals was left out.
    return {checkpoints.size(), longest_unobserved_ms(checkpoints, game_ms), ratios.size(),
            ratios.size() >= min_paced_intervals ? std::optional(median(ratios)) : std::nullopt};
}

std::vector<storage::HeldReason> pace_holds(std::span<const PacePoint> checkpoints,
                                            std::int64_t game_ms) {
    std::vector<storage::HeldReason> held;
    const auto summary = pace_summary(checkpoints, game_ms);
    // Exactly 30,000 ms still passes.
    if (summary.longest_unobserved_ms > max_unobserved_ms) {
        held.push_back({"unpaced", "no checkpoint for " +
                                       seconds_text(summary.longest_unobserved_ms) +
                                       " of the game's " + seconds_text(game_ms)});
    }
    // No median means no verdict on speed. Intervals of 10,000 ms played in 12,500 ms give 0.8,
    // which passes; in 20,000 ms they give 0.5 and are held.
    if (summary.median_pace && *summary.median_pace < slow_motion_below) {
        held.push_back({"slow_motion", "game time ran at " + two_decimals(*summary.median_pace) +
                                           " of wall time (median of " +
                                           std::to_string(summary.intervals) +
                                           " intervals between checkpoints)"});
    }
    return held;
}

}  // namespace hexbuster::runs
