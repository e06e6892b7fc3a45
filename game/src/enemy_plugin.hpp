#pragma once
// Enemies: troll faces that home in on the player and monster faces that cut across a corner.

#include <cstdint>

#include "engine/engine.hpp"
#include "recources.hpp"

/// The kind of an enemy; a monster face also carries the point it flies to.
struct EnemyKind {
    enum class Tag : std::uint8_t { TrollFace, MonsterFace };

    Tag tag = Tag::TrollFace;
    engine::Vec3 target;  ///< MonsterFace only

    static constexpr EnemyKind troll_face() { return {Tag::TrollFace, {}}; }
    static constexpr EnemyKind monster_face(engine::Vec3 target) {
        return {Tag::MonsterFace, target};
    }
    constexpr bool is_monster_face() const { return tag == Tag::MonsterFace; }
};

struct Enemy {
    EnemyKind kind;
    engine::Timer timer = engine::Timer::from_millis(0, engine::TimerMode::Once);  ///< knock-back
    float size = 64.0f;  ///< diameter in world units
    float speed = 0;     ///< signed, along `direction`, units per second
    engine::Vec3 direction;
    bool hurt = false;
    std::uint8_t hit_points = 3;

    /// Queues one new enemy of `kind` with its starting picture and hit points.
    static void spawn(engine::Commands& commands, const Images& images, EnemyKind kind,
                      engine::Vec3 position, engine::Quat rotation, bool flip_x, bool flip_y);

    static void random_spawn(engine::World& world, engine::Commands& commands);
    static void update_position(engine::World& world, engine::Commands& commands);
    static void handle_by_name(engine::World& world, engine::Commands& commands);
    static void handle_timer(engine::World& world, engine::Commands& commands);
    static void handle_collision(engine::World& world, engine::Commands& commands);
    static void update_health(engine::World& world, engine::Commands& commands);
};

/// Marks the picture that ends the game.
struct Jumpscare {};

/// How a new troll face at `position` is turned: the top of its picture faces the player.
struct Facing {
    engine::Quat rotation;
    bool flip_x = false;
    bool flip_y = false;
};
Facing troll_face_facing(engine::Vec3 position);

struct EnemyPlugin {
    void build(engine::App& app) const;
};
