#include "replay/human_signals.hpp"

#include <cstdio>
#include <numbers>

namespace hexbuster::replay {
namespace {

// Each limit lies far beyond what people do, and each needs enough measurements that a few lucky
// ones cannot reach it.

/// Median simple visual reactions of people lie around 200-250 ms, the fastest around 150 ms; a
/// sprint start under 100 ms counts as false. Judged on the slowest quarter: a person who guesses
/// where the next enemy comes and is right half the time does not get three in four that fast.
constexpr double fastest_reaction_ms = 100;
constexpr std::uint32_t min_arrivals = 10;
/// Hardly anyone sustains 10 taps a second; the records of trained button mashers lie near 15.
constexpr double most_taps_per_second = 15;
/// A person's release falls on any of the frames their reaction spreads over; the one frame after
/// the aim helper turns red is one of a dozen or more.
constexpr double most_share_on_red_onset = 0.6;
constexpr std::uint32_t min_stops_for_onset = 20;
/// People time a release to some tens of milliseconds at best: at the turret's speed the angle
/// left at a release spreads over several degrees.
constexpr double narrowest_stop_spread_rad = 0.03;
constexpr std::uint32_t min_stops_for_spread = 30;

std::string number(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

std::vector<std::string> beyond_a_person(const HumanSignals& signals) {
    std::vector<std::string> reasons;
    if (signals.arrivals.count >= min_arrivals &&
        signals.arrivals.slow_quarter_ms < fastest_reaction_ms)
        reasons.push_back("median reaction " + number("%.0f", signals.arrivals.median_ms) +
                          " ms over " + std::to_string(signals.arrivals.count) +
                          " enemies arriving on an empty field, three in four within " +
                          number("%.0f", signals.arrivals.slow_quarter_ms) +
                          " ms (people need about 200 ms)");
    if (signals.peak_taps_per_second > most_taps_per_second)
        reasons.push_back(number("%.1f", signals.peak_taps_per_second) +
                          " Space presses a second for 3 s (hardly anyone sustains 10)");
    if (signals.turn_stops >= min_stops_for_onset &&
        signals.stops_on_red_onset >= most_share_on_red_onset * signals.turn_stops)
        reasons.push_back(std::to_string(signals.stops_on_red_onset) + " of " +
                          std::to_string(signals.turn_stops) +
                          " turns ended in the very frame after the aim helper turned red");
    if (signals.turn_stops >= min_stops_for_spread &&
        signals.stop_spread_rad < narrowest_stop_spread_rad)
        reasons.push_back(std::to_string(signals.turn_stops) + " turns stopped within " +
                          number("%.1f", signals.stop_spread_rad * 180 / std::numbers::pi) +
                          "° of the same angle to the nearest enemy (middle half)");
    return reasons;
}

}  // namespace hexbuster::replay
