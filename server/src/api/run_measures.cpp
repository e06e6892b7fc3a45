/*
 * Turns the figures measured of a run into JSON text and reads such text back. The two writers
 * build an object and dump it to a string, while measure goes the other way and answers a JSON
 * value, with no way to report a failure.
 */
#include "api/run_measures.hpp"

namespace hexbuster::api {
namespace {

nlohmann::json reactions_json(const replay::Reactions& reactions) {
    return {{"count", reactions.count},
            {"medianMs", reactions.median_ms},
            {"slowQuarterMs", reactions.slow_quarter_ms}};
}

}  // namespace

std::string pace_json(const runs::PaceSummary& pace) {
    // Both branches are wrapped in a JSON value because the conditional needs one common type.
    // Without a median the key stays, holding null.
    return nlohmann::json{{"checkpoints", pace.checkpoints},
                          {"longestUnobservedMs", pace.longest_unobserved_ms},
                          {"intervals", pace.intervals},
                          {"medianPace", pace.median_pace ? nlohmann::json(*pace.median_pace)
                                                          : nlohmann::json(nullptr)}}
        .dump();
}

std::string signals_json(const replay::HumanSignals& signals) {
    return nlohmann::json{{"arrivals", reactions_json(signals.arrivals)},
                          {"switches", reactions_json(signals.switches)},
                          {"spacePresses", signals.space_presses},
                          {"peakTapsPerSecond", signals.peak_taps_per_second},
                          {"turnStops", signals.turn_stops},
                          {"stopsOnRedOnset", signals.stops_on_red_onset},
                          {"stopSpreadRad", signals.stop_spread_rad}}
        .dump();
}

nlohmann::json measure(const std::string& kept) {
    // The false turns exceptions off: malformed text parses to a discarded value, which is no
    // object, so it ends as {} just as "[1]" does.
    auto parsed = nlohmann::json::parse(kept, nullptr, false);
    return parsed.is_object() ? parsed : nlohmann::json::object();
}

}  // namespace hexbuster::api
