#pragma once
// What the runner reports about a running game: its resources, the player, enemies, bullets, the
// aim line and the HUD, read straight from the world.

#include "engine/engine.hpp"
#include "engine/platform/headless.hpp"
#include "trace_json.hpp"

namespace sim {

/// The game state: "global", "app_state", "player", "enemies", "bullets", "aim_helper", "hud",
/// plus "keys_held" (W3C codes) and the counts "jumpscares" and "entities". Lookups that find no
/// single entity give null.
TraceJson snapshot(engine::World& world);

/// The recorded bridge calls, sounds and log lines, each stamped with its fixed step.
TraceJson bridge_calls(const engine::HeadlessPlatform& platform);
TraceJson sounds(const engine::HeadlessPlatform& platform);
TraceJson log_lines(const engine::HeadlessPlatform& platform);

}  // namespace sim
