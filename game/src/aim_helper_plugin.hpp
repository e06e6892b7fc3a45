#pragma once
// The faint line through the turret that turns red while an enemy is in the line of fire.

#include "engine/engine.hpp"

struct AimHelper {
    static void update_rotation(engine::World& world, engine::Commands& commands);
    static void update_detection(engine::World& world, engine::Commands& commands);
};

struct AimHelperPlugin {
    void build(engine::App& app) const;
};
