#pragma once
// What was measured of a run, as the JSON kept with it and shown to a moderator.

#include <nlohmann/json.hpp>
#include <string>

#include "replay/human_signals.hpp"
#include "runs/pacing.hpp"

namespace hexbuster::api {

// {"checkpoints", "longestUnobservedMs", "intervals", "medianPace" (null when too few)}
std::string pace_json(const runs::PaceSummary& pace);
// {"arrivals": {"count", "medianMs", "slowQuarterMs"}, "switches": {…}, "spacePresses",
//  "peakTapsPerSecond", "turnStops", "stopsOnRedOnset", "stopSpreadRad"}
std::string signals_json(const replay::HumanSignals& signals);
// A kept measure as JSON again; an empty object for text that is not a JSON object.
nlohmann::json measure(const std::string& kept);

}  // namespace hexbuster::api
