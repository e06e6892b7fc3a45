/*
 * Keeps the aiming line attached to the turret and chooses its look from the player's ammunition
 * and the enemies' bearings. Detection works from the turret's transform rather than the line's,
 * so it does not depend on update_rotation having run. Both systems do nothing unless there is a
 * single player and a single line.
 */
#include "aim_helper_plugin.hpp"

#include <cmath>

#include "enemy_plugin.hpp"
#include "player_plugin.hpp"
#include "recources.hpp"

namespace {

/// Where the line's centre sits in the player's own frame (the muzzle side of the turret).
constexpr engine::Vec3 line_offset{3, -8, 0};
constexpr float alpha_ready = 0.05f;

/// Bearing of (dx, dy) in (−π, π]: the one-argument arc tangent, carried over to the left half.
float bearing(float dx, float dy) {
    // For (-1, 1) the arc tangent of -1 is −π/4, and adding π gives 3π/4.
    const float base = engine::math::atan(dy / dx);
    return dx < 0 ? base + std::copysign(engine::math::pi, dy) : base;
}

bool can_fire(const Player& player) {
    // A reload blocks firing only until its timer has finished, even if the state still says
    // Reloading.
    return player.bullets != 0 &&
           (player.state != PlayerState::Reloading || player.timer.finished());
}

}  // namespace

bool AimHelper::in_line(float facing, engine::Vec2 reference, engine::Vec3 enemy_at,
                        float enemy_size) {
    const float dx = enemy_at.x - reference.x;
    const float dy = enemy_at.y - reference.y;
    const float centre = bearing(dx, dy);
    // Half the angle the enemy fills: size 100 at distance 50 gives atan(1), or π/4 to each side.
    const float half_width =
        engine::math::atan(enemy_size / (2 * engine::math::sqrt(dx * dx + dy * dy)));
    // Compared as they are: a bearing near π and a facing near −π do not meet.
    return centre - half_width <= facing && facing <= centre + half_width;
}

void AimHelper::update_rotation(engine::World& world, engine::Commands&) {
    const auto player = world.view<engine::Transform>().with<Player>().single();
    const auto line = world.view<engine::Transform>().with<AimHelper>().single();
    if (!player || !line) return;
    const engine::Transform& turret = std::get<1>(*player);
    engine::Transform& transform = std::get<1>(*line);
    // The offset is turned with the turret, so the line swings around it; the added 1 in z sets it
    // apart from the turret's own depth.
    transform.translation =
        turret.translation + engine::Vec3{0, 0, 1} + turret.rotation * line_offset;
    transform.rotation = turret.rotation;
    transform.scale = {1, 1, 1};
}

void AimHelper::update_detection(engine::World& world, engine::Commands&) {
    const auto player = world.view<Player, engine::Transform>().single();
    const auto line = world.view<engine::Sprite>().with<AimHelper>().single();
    if (!player || !line) return;
    const auto& [player_entity, turret, turret_transform] = *player;
    engine::Sprite& sprite = std::get<1>(*line);

    // Without a shot to fire the line stays in the world but is fully transparent.
    sprite.color.a = can_fire(turret) ? alpha_ready : 0.0f;

    const float facing = turret_transform.rotation.angle_z();
    // The turret's translation is not added, so the bearings are taken from the turned offset
    // around the world's origin.
    const engine::Vec2 reference = (turret_transform.rotation * line_offset).xy();
    bool enemy_in_line = false;
    for (const auto& [entity, enemy, transform] : world.view<Enemy, engine::Transform>()) {
        if (in_line(facing, reference, transform.translation, enemy.size)) {
            // One enemy is enough for the red image, so the search stops here.
            enemy_in_line = true;
            break;
        }
    }
    const Images& images = world.resource<Images>();
    sprite.image = enemy_in_line ? images.aim_helper_red : images.aim_helper;
}

void AimHelperPlugin::build(engine::App& app) const {
    using engine::Stage;
    app.add_system(Stage::Fixed, "AimHelper::update_detection", AimHelper::update_detection);
    app.add_system(Stage::Fixed, "AimHelper::update_rotation", AimHelper::update_rotation);
}
