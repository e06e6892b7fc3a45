#pragma once
// The turret at the centre, its bullets, and the HUD markers its systems write.

#include <cstdint>
#include <tuple>

#include "engine/engine.hpp"
#include "recources.hpp"

enum class PlayerState : std::uint8_t { Idle = 0, Turning = 1, Shooting = 2, Reloading = 3 };

struct Player {
    engine::Timer timer =
        engine::Timer::from_millis(0, engine::TimerMode::Once);  ///< current action
    engine::Timer shoot_timer =
        engine::Timer::from_millis(300, engine::TimerMode::Once);  ///< fire cooldown
    float rotation_speed = engine::math::tau;  ///< radians per second, counter-clockwise positive
    bool riffle_mode = true;
    bool fast_fire_used = false;
    PlayerState state = PlayerState::Idle;
    std::int8_t bullets = 20;
    std::int8_t riffle_kills = -1;  ///< kills towards rifle mode; -1 while it is on

    /// Starts a shot: recovery and cooldown timers, recoil speed, one bullet less.
    void shoot(bool shift_held);

    static void input_check(engine::World& world, engine::Commands& commands);
    static void handle_state(engine::World& world, engine::Commands& commands);
    static void update_timer(engine::World& world, engine::Commands& commands);
};

struct Bullet {
    engine::Vec3 velocity;  ///< units per second
    float size = 21;        ///< length, for the hit test

    /// Queues a bullet at the muzzle of a player with `player_transform`, and its shot sound.
    static void spawn(engine::Commands& commands, engine::Handle<engine::Image> image,
                      engine::Handle<engine::Sound> sound,
                      const engine::Transform& player_transform);
};

/// Fixed stage: moves and slows the bullets, removes those that left the canvas.
void update_bullet_position(engine::World& world, engine::Commands& commands);

// HUD markers.
/// The player's health, on the health-and-ammunition text (section 0 shows it).
struct HealthCount {
    std::int8_t value = 5;
};
/// The health-and-ammunition text (section 2 shows the shots left).
struct BulletCount {};
/// The score text (section 1 shows the score).
struct GlobalScoreText {};
// "Riffle" is the game's kept spelling of rifle in these names and in the "Riffle Mode" label.
/// The "Ready" text, visible while rifle mode is on.
struct RiffleModeEnabled {};
/// The kill counter text, visible while rifle mode is off (section 1 shows the kills).
struct RiffleModeDisabled {};
/// The rifle icon and its label.
struct RiffleMode {};

/// Stops the game: setup spawns every HUD text once, so a missing or doubled one is a broken
/// scene, not a situation of the game.
[[noreturn]] void stop_on_broken_hud(engine::World& world);

/// The one HUD entity having all of Cs.
template <class... Cs>
std::tuple<engine::Entity, Cs&...> hud_entity(engine::World& world) {
    const auto found = world.view<Cs...>().single();
    if (!found) stop_on_broken_hud(world);
    return *found;
}

/// The C of the one HUD entity marked with Marker.
template <class C, class Marker>
C& hud(engine::World& world) {
    const auto found = world.view<C>().template with<Marker>().single();
    if (!found) stop_on_broken_hud(world);
    return std::get<1>(*found);
}

/// The rifle-kill bookkeeping, after a kill and when rifle mode is looked at again: while rifle
/// mode is on the count rests at -1; otherwise it counts up to 2 (the kills that bring rifle mode
/// back) and the kill counter text shows it.
void count_riffle_kill(engine::World& world, Player& player);

struct PlayerPlugin {
    void build(engine::App& app) const;
};
