#pragma once
// Enemies a scenario puts on the field, created and turned as a spawned enemy of their kind would
// be.

#include "engine/engine.hpp"
#include "scenario.hpp"

namespace sim {

/// Queues the enemy of `order` through the game's own Enemy::spawn.
void place_enemy(engine::Commands& commands, engine::World& world, const SpawnOrder& order);

}  // namespace sim
