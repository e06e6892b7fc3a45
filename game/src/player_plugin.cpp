/*
 * Runs the turret and its bullets as four fixed-stage systems. Player::input_check turns keys into
 * a reload, a shot or a turn by setting the player's state together with a fresh timer. While that
 * timer runs, Player::handle_state rotates the turret and damps its speed, and
 * Player::update_timer counts it down. Once it has finished, update_timer settles what the action
 * leaves behind, such as a refilled magazine or a change of rifle mode, and returns the state to
 * Idle. Bullets are separate entities that update_bullet_position moves and removes.
 */
#include "player_plugin.hpp"

#include <algorithm>
#include <cstdlib>
#include <numbers>
#include <string>

namespace {

using engine::Key;
using engine::Keyboard;
using engine::Timer;
using engine::TimerMode;

// Turning speeds in radians per second, rounded once to 32 bits.
constexpr float slow_turn = static_cast<float>(std::numbers::pi / 18);   // 10°/s, while reloading
constexpr float normal_turn = static_cast<float>(std::numbers::pi / 3);  // 60°/s
constexpr float fast_turn =
    static_cast<float>(5 * std::numbers::pi / 9);  // 100°/s, also the recoil
// Divides the turning speed once per step: at 60 steps a second a 60°/s turn coasts 1°, then
// 0.91°, then 0.83°, a little over 10° in its 500 ms.
constexpr float speed_decay = 1.1f;
// Player::bullets starts at the same number and setup writes it into the HUD as "20" and "/20", so
// change them together.
constexpr std::int8_t magazine = 20;
/// Rifle mode, when earned back, tops the magazine up to at least this.
constexpr std::int8_t riffle_refill = 10;
/// Once a coast has run longer than this (in whole milliseconds), a new turn waits for its end:
/// a held key restarts the timer every step and never gets there.
constexpr std::int64_t turn_gate_millis = 99;

Timer once(std::int64_t millis) {
    return Timer::from_millis(millis, TimerMode::Once);
}

bool turn_left_held(const Keyboard& keys) {
    return keys.held(Key::ArrowLeft) || keys.held(Key::KeyA);
}
bool turn_right_held(const Keyboard& keys) {
    return keys.held(Key::ArrowRight) || keys.held(Key::KeyD);
}

/// The player's action timer still runs and the action keeps others out (a shot or a reload).
bool busy(const Player& player) {
    return (player.state == PlayerState::Shooting || player.state == PlayerState::Reloading) &&
           !player.timer.finished();
}

// Also undoes the dimming that fire() applies at zero shots, so code that adds bullets should go
// through here.
void show_shots_left(engine::World& world, std::int8_t bullets) {
    engine::TextSection& shots = hud<engine::Text, BulletCount>(world).sections.at(2);
    shots.value = std::to_string(bullets);
    shots.color.a = 1.0f;
}

void request_reload(Player& player, engine::Sprite& sprite, engine::Commands& commands,
                    const Images& images, const Sounds& sounds) {
    if (player.bullets == magazine) {
        commands.spawn(engine::AudioPlayer{sounds.empty, {engine::PlaybackMode::Once, 2.0f}});
        return;
    }
    // Bullets are not added yet: update_timer refills the magazine and restores the picture when
    // this second has run out.
    player.state = PlayerState::Reloading;
    player.timer = once(1000);
    commands.spawn(engine::AudioPlayer{sounds.reload, {engine::PlaybackMode::Once, 0.5f}});
    sprite.image = images.reload;
}

void fire(engine::World& world, engine::Commands& commands, Player& player,
          const engine::Transform& transform, bool shift_held) {
    // Deliberate: every shot logs "reloading" (the shot's own cool-down), not only a reload.
    engine::log::info(world, "reloading");
    player.shoot(shift_held);
    // Outside rifle mode too: the flag is what costs rifle mode at the next reload.
    if (shift_held) player.fast_fire_used = true;
    engine::TextSection& shots = hud<engine::Text, BulletCount>(world).sections.at(2);
    shots.value = std::to_string(player.bullets);
    if (player.bullets == 0) shots.color.a = 0.5f;
    Bullet::spawn(commands, world.resource<Images>().bullet, world.resource<Sounds>().gun_shoot,
                  transform);
}

/// +1 for a left turn, −1 for a right one, 0 for none or both.
int turn_direction(const Keyboard& keys) {
    const bool left = turn_left_held(keys);
    const bool right = turn_right_held(keys);
    if (left == right) return 0;
    return left ? 1 : -1;
}

// A running shot blocks turning, a reload never does. During a 500 ms coast, a key pressed again
// at 80 ms turns at once, while at 120 ms it waits for the coast to end.
bool turn_allowed(const Player& player) {
    if (player.timer.finished() || player.state == PlayerState::Reloading) return true;
    return player.state != PlayerState::Shooting &&
           player.timer.elapsed().as_millis() <= turn_gate_millis;
}

void turn(Player& player, engine::Transform& transform, int direction, bool shift_held, float dt) {
    const float sign = static_cast<float>(direction);
    if (player.state == PlayerState::Reloading) {
        // Only the speed changes here; a new state or timer would throw away the reload in
        // progress.
        player.rotation_speed = sign * slow_turn;
    } else {
        const bool fast = shift_held && player.riffle_mode;
        player.state = PlayerState::Turning;
        player.timer = once(fast ? 700 : 500);
        player.rotation_speed = sign * (fast ? fast_turn : normal_turn);
    }
    transform.rotate_z(player.rotation_speed * dt);
}

// Runs from update_timer once the action timer has finished, and only with rifle mode on or two
// kills counted. Two kills at the end of a reload bring the mode back not in this call but in a
// later one, when the state is no longer Reloading.
void update_riffle_mode(engine::World& world, Player& player) {
    if (player.state == PlayerState::Reloading) {
        // A reload has just ended: fast fire since the previous one costs rifle mode.
        player.riffle_mode = player.riffle_mode && !player.fast_fire_used;
        // Not reached by a reload with rifle mode off and fewer than two kills, so a flag set by
        // then survives it.
        player.fast_fire_used = false;
    } else if (player.riffle_kills == 2) {
        player.riffle_mode = true;
        // 4 shots become 10, while 15 stay 15.
        player.bullets = std::max(player.bullets, riffle_refill);
        show_shots_left(world, player.bullets);
    }
    // Needs the new riffle_mode: a mode just regained resets the count to -1, a mode just lost
    // raises -1 to 0 and writes "0" into the text.
    count_riffle_kill(world, player);
    hud<engine::Visibility, RiffleModeEnabled>(world) =
        player.riffle_mode ? engine::Visibility::Visible : engine::Visibility::Hidden;
    hud<engine::Visibility, RiffleModeDisabled>(world) =
        player.riffle_mode ? engine::Visibility::Hidden : engine::Visibility::Visible;
}

}  // namespace

void count_riffle_kill(engine::World& world, Player& player) {
    if (player.riffle_mode) {
        player.riffle_kills = -1;
    } else if (player.riffle_kills < 2) {
        ++player.riffle_kills;
        hud<engine::Text, RiffleModeDisabled>(world).sections.at(1).value =
            std::to_string(player.riffle_kills);
    }
}

void stop_on_broken_hud(engine::World& world) {
    engine::log::error(world, "the scene lost a HUD text it was set up with");
    std::abort();
}

// timer holds off turning and reloading, shoot_timer the next shot: 250 and 400 ms, or 50 and 150
// ms for fast fire. The caller must have checked that a bullet is left, because the count is
// lowered unconditionally.
void Player::shoot(bool shift_held) {
    const bool fast = riffle_mode && shift_held;
    timer = once(fast ? 50 : 250);
    state = PlayerState::Shooting;
    shoot_timer = once(fast ? 150 : 400);
    rotation_speed = fast_turn;
    --bullets;
}

void Player::input_check(engine::World& world, engine::Commands& commands) {
    const auto found = world.view<Player, engine::Transform, engine::Sprite>().single();
    if (!found) return;
    auto [entity, player, transform, sprite] = *found;
    const Keyboard& keys = world.resource<Keyboard>();
    const float dt = world.resource<engine::Time>().delta_secs();

    // Space needs a fresh press here: holding it in rifle mode until the magazine is empty does
    // not start the reload.
    const bool reload_asked =
        keys.pressed(Key::KeyR) || (keys.pressed(Key::Space) && player.bullets == 0);
    // Reloading is settled before the trigger, so a reload that starts here makes busy() true and
    // blocks a shot in the same step.
    if (reload_asked && !busy(player))
        request_reload(player, sprite, commands, world.resource<Images>(),
                       world.resource<Sounds>());

    const bool trigger = player.riffle_mode ? keys.held(Key::Space) : keys.pressed(Key::Space);
    if (trigger && player.shoot_timer.finished() && !busy(player) && player.bullets >= 1)
        fire(world, commands, player, transform, keys.held(Key::ShiftLeft));

    if (!turn_allowed(player)) return;
    if (const int direction = turn_direction(keys); direction != 0)
        turn(player, transform, direction, keys.held(Key::ShiftLeft), dt);
}

void Player::handle_state(engine::World& world, engine::Commands&) {
    const auto found = world.view<Player, engine::Transform>().single();
    if (!found) return;
    auto [entity, player, transform] = *found;
    if (player.timer.finished()) return;
    const float dt = world.resource<engine::Time>().delta_secs();
    switch (player.state) {
        case PlayerState::Turning:
        case PlayerState::Reloading:
            transform.rotate_z(player.rotation_speed * dt);
            player.rotation_speed /= speed_decay;
            break;
        case PlayerState::Shooting: {
            // Damped before use, so the first recoil step works from about 91°/s, or 1.5° a step.
            // The normal factor leans clockwise, giving between -2.3° and +0.6°; the fast-fire
            // range is even to both sides, so it shakes without a steady drift.
            player.rotation_speed /= speed_decay;
            const bool fast = player.riffle_mode && world.resource<Keyboard>().held(Key::ShiftLeft);
            const float k = fast ? world.resource<engine::Rng>().uniform_float(-1.0f, 1.0f)
                                 : world.resource<engine::Rng>().uniform_float(-1.5f, 0.4f);
            transform.rotate_z(k * player.rotation_speed * dt);
            break;
        }
        case PlayerState::Idle:
            break;
    }
}

void Player::update_timer(engine::World& world, engine::Commands&) {
    const auto found = world.view<Player, engine::Sprite>().single();
    if (!found) return;
    auto [entity, player, sprite] = *found;
    const engine::Duration dt = world.resource<engine::Time>().delta;

    // A step either ticks or settles, so the step in which the timer runs out changes nothing yet;
    // the settling branch then repeats until a new action starts.
    if (!player.timer.finished()) {
        player.timer.tick(dt);
    } else {
        // Must come before the state is reset, because update_riffle_mode recognises an ended
        // reload by Reloading.
        if (player.riffle_kills == 2 || player.riffle_mode) update_riffle_mode(world, player);
        if (player.state == PlayerState::Reloading) {
            sprite.image = world.resource<Images>().player;
            player.bullets = magazine;
            show_shots_left(world, player.bullets);
        }
        player.state = PlayerState::Idle;
    }
    if (!player.shoot_timer.finished()) player.shoot_timer.tick(dt);
}

void Bullet::spawn(engine::Commands& commands, engine::Handle<engine::Image> image,
                   engine::Handle<engine::Sound> sound, const engine::Transform& player_transform) {
    // At angle 0 the turret points along +x. Turned by 90°, the muzzle offset (35, -10) becomes
    // (10, 35) and the velocity (0, 2000).
    const float heading = player_transform.rotation.angle_z();
    // The muzzle: 35 ahead, 10 to the right, one z unit in front of the turret.
    const engine::Vec3 muzzle = player_transform.rotation * engine::Vec3{35, -10, 0};
    engine::Transform transform;
    transform.translation = player_transform.translation + engine::Vec3{0, 0, 1} + muzzle;
    transform.rotation = player_transform.rotation;
    const engine::Vec3 velocity{2000 * engine::math::cos(heading),
                                2000 * engine::math::sin(heading), 0};
    commands.spawn(engine::Sprite{image, engine::Color::white(), false, false}, transform,
                   Bullet{velocity, 21});
    commands.spawn(engine::AudioPlayer{sound, {engine::PlaybackMode::Once, 0.3f}});
}

void update_bullet_position(engine::World& world, engine::Commands& commands) {
    const float dt = world.resource<engine::Time>().delta_secs();
    const engine::Window& window = world.resource<engine::Window>();
    // The limit lies 5 units beyond the edge: 795 / 2 + 5 = 402.5 for the window build_game sets.
    const float half_width = window.width() / 2 + 5;
    const float half_height = window.height() / 2 + 5;
    world.view<Bullet, engine::Transform>().each(
        [&](engine::Entity entity, Bullet& bullet, engine::Transform& transform) {
            const engine::Vec3 at = transform.translation;
            if (at.x >= half_width || at.x <= -half_width || at.y >= half_height ||
                at.y <= -half_height) {
                commands.despawn(entity);
                return;
            }
            transform.translation += bullet.velocity * dt;
            // From 2000 the first step covers 33 units and drops the speed to 1667; after that the
            // milder factor applies. At 60 steps a second the path adds up to about 755 units,
            // beyond the 569 to a corner, so a bullet can reach the limit instead of stopping in
            // view.
            bullet.velocity /= bullet.velocity.length() > 1800 ? 1.2f : 1.04f;
        });
}

void PlayerPlugin::build(engine::App& app) const {
    using engine::Stage;
    app.add_system(Stage::Fixed, "Player::input_check", Player::input_check);
    app.add_system(Stage::Fixed, "Player::handle_state", Player::handle_state);
    app.add_system(Stage::Fixed, "Player::update_timer", Player::update_timer);
    app.add_system(Stage::Fixed, "update_bullet_position", update_bullet_position);
}
