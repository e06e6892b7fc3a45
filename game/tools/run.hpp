#pragma once
// Runs the real game headlessly through a scenario and reports what happened.

#include "scenario.hpp"
#include "trace_json.hpp"

namespace sim {

/// Plays `scenario` frame by frame: keys change and placed enemies appear at the start of the frame
/// that runs their step; the last frame is shortened so that exactly `steps` fixed steps run
/// (fewer when the game asks to exit first).
TraceJson run_scenario(const Scenario& scenario);

}  // namespace sim
