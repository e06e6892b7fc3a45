#pragma once
// The three functions the play page gives the module. Fire-and-forget: nothing is returned.
// Natively the headless platform records the calls.
#include <cstdint>

namespace engine::bridge {

void post_achievement(uint32_t id);
void update_score(uint32_t score);
void end_game();

}  // namespace engine::bridge
