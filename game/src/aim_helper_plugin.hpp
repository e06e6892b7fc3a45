#pragma once
// The faint line through the turret that turns red while an enemy is in the line of fire.

#include "engine/engine.hpp"

struct AimHelper {
    /// Whether an enemy of `enemy_size` at `enemy_at` covers the `facing` angle as seen from
    /// `reference`.
    static bool in_line(float facing, engine::Vec2 reference, engine::Vec3 enemy_at,
                        float enemy_size);

    static void update_rotation(engine::World& world, engine::Commands& commands);
    static void update_detection(engine::World& world, engine::Commands& commands);
};

struct AimHelperPlugin {
    void build(engine::App& app) const;
};
