#include "placed_enemy.hpp"

#include "enemy_plugin.hpp"

namespace sim {
namespace {

constexpr float enemy_z = 2;

/// A monster face's path cuts across one corner of the field, from a point p1 to a point p2 on
/// the two sides that meet there. Paths across the two lower corners are mirrored, and a monster
/// that flies from p2 back to p1 is shown upside down; its picture's top points from p1 to p2.
Facing monster_face_facing(engine::Vec2 start, engine::Vec2 target) {
    const bool right = start.x + target.x >= 0;
    const bool top = start.y + target.y >= 0;
    // Corner (+,+): p1 on the top side; (-,-): bottom; (-,+): left; (+,-): right.
    bool start_is_p1 = false;
    if (right && top) start_is_p1 = start.y > target.y;
    if (!right && !top) start_is_p1 = start.y < target.y;
    if (!right && top) start_is_p1 = start.x < target.x;
    if (right && !top) start_is_p1 = start.x > target.x;
    const engine::Vec2 p1 = start_is_p1 ? start : target;
    const engine::Vec2 p2 = start_is_p1 ? target : start;
    const float turn = engine::math::atan2(p2.y - p1.y, p2.x - p1.x) - engine::math::frac_pi_2;
    return {engine::Quat::from_rotation_z(turn), !top, !start_is_p1};
}

}  // namespace

void place_enemy(engine::Commands& commands, engine::World& world, const SpawnOrder& order) {
    const engine::Vec3 position{order.x, order.y, enemy_z};
    const auto& images = world.resource<Images>();
    if (order.kind == SpawnKind::TrollFace) {
        const Facing facing = troll_face_facing(position);
        Enemy::spawn(commands, images, EnemyKind::troll_face(), position, facing.rotation,
                     facing.flip_x, facing.flip_y);
        return;
    }
    const engine::Vec3 target{order.target_x, order.target_y, enemy_z};
    const Facing facing = monster_face_facing(position.xy(), target.xy());
    Enemy::spawn(commands, images, EnemyKind::monster_face(target), position, facing.rotation,
                 facing.flip_x, facing.flip_y);
}

}  // namespace sim
