#include "enemy_plugin.hpp"

void Enemy::spawn(engine::Commands& commands, const Images& images, EnemyKind kind, engine::Vec3 position,
                  engine::Quat rotation, bool flip_x, bool flip_y) {
    const bool monster = kind.is_monster_face();
    Enemy enemy;
    enemy.kind = kind;
    enemy.hit_points = monster ? 2 : 3;
    const auto transform = engine::Transform::from_xyz(position.x, position.y, position.z).with_rotation(rotation);
    const auto image = monster ? images.monster_main : images.troll_far;
    commands.spawn(engine::Sprite{image, engine::Color::white(), flip_x, flip_y}, transform, enemy);
}

Facing troll_face_facing(engine::Vec3 position) {
    const float turn = engine::math::atan(position.y / position.x) - engine::math::frac_pi_2;
    return {engine::Quat::from_rotation_z(turn), false, position.x > 0};
}

void Enemy::random_spawn(engine::World&, engine::Commands&) {}
void Enemy::update_position(engine::World&, engine::Commands&) {}
void Enemy::handle_by_name(engine::World&, engine::Commands&) {}
void Enemy::handle_timer(engine::World&, engine::Commands&) {}
void Enemy::handle_collision(engine::World&, engine::Commands&) {}
void Enemy::update_health(engine::World&, engine::Commands&) {}

void EnemyPlugin::build(engine::App& app) const {
    using engine::Stage;
    app.add_system(Stage::Fixed, "Enemy::handle_collision", Enemy::handle_collision);
    app.add_system(Stage::Fixed, "Enemy::update_position", Enemy::update_position);
    app.add_system(Stage::Fixed, "Enemy::handle_by_name", Enemy::handle_by_name);
    app.add_system(Stage::Fixed, "Enemy::handle_timer", Enemy::handle_timer);
    app.add_system(Stage::Fixed, "Enemy::random_spawn", Enemy::random_spawn);
    app.add_system(Stage::Fixed, "Enemy::update_health", Enemy::update_health);
}
