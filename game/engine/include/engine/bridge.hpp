#pragma once
// The three functions the play page gives the module. Fire-and-forget: nothing is returned.
// Natively the headless platform records the calls. They go to the platform of the App that owns
// the world.
#include <cstdint>

namespace engine {
class World;
}

namespace engine::bridge {

void post_achievement(World& world, uint32_t id);
void update_score(World& world, uint32_t score);
void end_game(World& world);

}  // namespace engine::bridge
