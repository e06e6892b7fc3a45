#pragma once
// The game's assembly (build_game, declared by the engine) and the scene every game starts with.

#include "engine/engine.hpp"

/// Start stage: spawns the camera, the arena, the turret, the aim line and the HUD, then tells the
/// page that a game has started (achievement 1).
void setup(engine::World& world, engine::Commands& commands);
