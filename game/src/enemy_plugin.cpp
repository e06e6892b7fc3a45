/*
 * Brings enemies into the arena, moves them, lets bullets wound or kill them, and turns an arrival
 * at the turret into lost health or the end of the game. The systems work together through the
 * components: a hit sets an enemy's timer, speed, direction and hurt flag, the movement system
 * then pushes it back, and the picture system reads the flag. Spawning is paced by a timer and a
 * fractional accumulator in Global, which also holds the score and kill counts. The player's
 * health lives on a HUD text entity. New and removed entities are only queued, so the rest of a
 * system still sees the old set.
 */
#include "enemy_plugin.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "achievements/achievement_ids.hpp"
#include "bullet_grid.hpp"
#include "player_plugin.hpp"

namespace {

namespace achievements = hexbuster::achievements;

using engine::Vec3;
using engine::math::frac_pi_2;
using engine::math::pi;

// Units per second; it also scales the sideways shaking of an angry troll face.
constexpr float cruising_speed = 50;
// Divides the speed once per fixed step, not per second, so another step rate would change how far
// a hit throws an enemy. At 60 steps a second the push adds up to less than 300 / 60 * 1.15 /
// 0.15, about 38 units.
constexpr float knock_back_decay = 1.15f;
// Negative because the direction set by a hit points inwards.
constexpr float knock_back_speed = -300;
constexpr std::int64_t knock_back_millis = 700;
/// Beyond the enemy's radius, how close it must come to reach the turret.
constexpr float reach_margin = 5;
// Wider than one cruising step, 50 / 60 or about 0.83 units, so a monster face cannot step over
// its target.
constexpr float monster_arrival = 2.0f;
constexpr float angry_radius = 150;
constexpr std::int8_t max_health = 8;
constexpr std::uint8_t max_difficulty = 255;

float distance_from_centre(const engine::Transform& transform) {
    return transform.translation.xy().length();
}

// A monster face is not angry however close it comes. Enemy::handle_by_name tests the same
// distance and health on its own, so a change to this rule has to be made there too.
bool angry(const Enemy& enemy, const engine::Transform& transform, std::int8_t health) {
    return !enemy.kind.is_monster_face() && distance_from_centre(transform) < angry_radius &&
           health == 1;
}

void play_once(engine::Commands& commands, engine::Handle<engine::Sound> sound, float volume) {
    commands.spawn(engine::AudioPlayer{sound, {engine::PlaybackMode::Once, volume}});
}

// ---- spawning
// ------------------------------------------------------------------------------------

void raise_difficulty(engine::World& world, Global& global) {
    // The growth compounds: below level 7 a rate of 1 becomes 1.1, then 1.21, and from 7 on each
    // call adds only 1.5 percent. The level is tested before it goes up, so the call that moves it
    // from 6 to 7 still uses 1.1.
    global.spawn_rate *= global.difficulty < 7 ? 1.1f : 1.015f;
    // The level only labels the rate steps; past 255 it stays there instead of wrapping to 0, which
    // would bring back the steep early steps.
    if (global.difficulty < max_difficulty) ++global.difficulty;
    // "difficiulty" is the log line's kept spelling, as the game has always printed it.
    engine::log::info(world, "difficiulty : " + std::to_string(global.difficulty) +
                                 "  |  spawn rate : " + engine::format_float(global.spawn_rate));
}

// Picks one of four sides, then a depth of 400 to 500 straight out from the centre and an offset
// along that side.
void spawn_troll_face(engine::Commands& commands, const Images& images, engine::Rng& rng) {
    const int side = rng.uniform_int(1, 4);
    const bool negative = rng.uniform_int(0, 1) == 1;
    // The offset stays at least 100 away from the axis, so position.x is never 0 and the division
    // in troll_face_facing stays finite.
    const float offset = negative ? rng.uniform_float(-500, -100) : rng.uniform_float(100, 500);
    const float depth = rng.uniform_float(400, 500);
    Vec3 position;
    switch (side) {
        case 1:
            position = {offset, depth, 2};
            break;
        case 2:
            position = {offset, -depth, 2};
            break;
        case 3:
            position = {depth, offset, 2};
            break;
        default:
            position = {-depth, offset, 2};
            break;
    }
    const Facing facing = troll_face_facing(position);
    Enemy::spawn(commands, images, EnemyKind::troll_face(), position, facing.rotation,
                 facing.flip_x, facing.flip_y);
}

/// A path across one corner of the view: from a point p1 on one side of the 800 × 800 square to p2
/// on the neighbouring side, both at corner distances whose hypotenuse lies in [450, 500).
void spawn_monster_face(engine::World& world, engine::Commands& commands, const Images& images,
                        engine::Rng& rng) {
    const int side = rng.uniform_int(1, 4);
    Vec3 first;
    float d = 0;
    switch (side) {
        case 1: {
            const float u = rng.uniform_float(50, 350);
            first = {u, 420, 2};
            // Distance along this side to the corner: u = 100 gives d = 300. All four cases keep d
            // between 50 and 350.
            d = 400 - u;
            break;
        }
        case 2: {
            const float u = rng.uniform_float(-350, -50);
            first = {u, -420, 2};
            d = u + 400;
            break;
        }
        case 3: {
            const float v = rng.uniform_float(50, 350);
            first = {-420, v, 2};
            d = 400 - v;
            break;
        }
        default: {
            const float v = rng.uniform_float(-350, -50);
            first = {420, v, 2};
            d = v + 400;
            break;
        }
    }
    // d is one leg of a right triangle at the corner, and these are the bounds of the other leg
    // for hypotenuses of 450 and 500. With d = 300 they are about 335 and 400. As d is at most
    // 350, neither root gets a negative number.
    const float low = engine::math::sqrt(202500 - d * d);
    const float high = engine::math::sqrt(250000 - d * d);
    engine::log::info(
        world, "a = " + engine::format_float(d) + "  section = " + std::to_string(side) + " |  [ " +
                   engine::format_float(low) + " , " + engine::format_float(high) + " ]");
    const float b = rng.uniform_float(low, high);
    engine::log::info(world, "b=  " + engine::format_float(b));

    // Each case below turns the top of the picture roughly along the way from first to second. On
    // side 1 that way runs right and down by corner_angle, while an unturned top points a quarter
    // turn above the x axis, hence -frac_pi_2 - corner_angle.
    const float corner_angle = engine::math::atan(b / d);
    Vec3 second;
    float turn = 0;
    bool flip_x = false;
    switch (side) {
        case 1:
            // A b above 400 makes this coordinate negative, so the path then ends past the middle
            // of the side: b = 450 gives -50.
            second = {420, 400 - b, 2};
            turn = -frac_pi_2 - corner_angle;
            break;
        case 2:
            second = {-420, b - 400, 2};
            turn = frac_pi_2 - corner_angle;
            flip_x = true;
            break;
        case 3:
            second = {b - 400, 420, 2};
            turn = -corner_angle;
            break;
        default:
            second = {400 - b, -420, 2};
            turn = pi - corner_angle;
            flip_x = true;
            break;
    }
    // The path may be flown from its other end. The turn stays the same, so the picture is flipped
    // top to bottom instead, through the last argument of Enemy::spawn.
    const bool backwards = rng.uniform_int(1, 2) == 1;
    const Vec3 start = backwards ? second : first;
    const Vec3 target = backwards ? first : second;
    Enemy::spawn(commands, images, EnemyKind::monster_face(target), start,
                 engine::Quat::from_rotation_z(turn), flip_x, backwards);
}

// ---- reaching the player
// -------------------------------------------------------------------------

void start_jumpscare(engine::World& world, engine::Commands& commands) {
    // Raised by an arrival at health 1; the health value and its text are left at 1.
    const Images& images = world.resource<Images>();
    const Sounds& sounds = world.resource<Sounds>();
    commands.spawn(engine::Sprite{images.troll_jumpscare, engine::Color::white(), false, false},
                   engine::Transform::from_xyz(0, 0, 5),
                   engine::AudioPlayer{sounds.troll_jumpscare, {engine::PlaybackMode::Loop, 0.1f}},
                   Jumpscare{});
    AppState& state = world.resource<AppState>();
    state.game_over = true;
    // AppState::handle counts this down and then reports the score and ends the game. A second
    // arrival in the same step starts the time afresh.
    state.end_timer = engine::Timer::from_millis(4000, engine::TimerMode::Once);
}

// The caller sends health 1 to start_jumpscare instead, so the count does not go from 1 to 0 here.
void hurt_player(engine::World& world, engine::Commands& commands, HealthCount& health,
                 engine::Text& text) {
    const Sounds& sounds = world.resource<Sounds>();
    // The sound goes by the health before the loss: at 3 it is hurt_2, and the text then shows 2.
    const auto sound = health.value == 3   ? sounds.hurt_2
                       : health.value == 2 ? sounds.hurt_3
                                           : sounds.hurt_1;
    play_once(commands, sound, 0.5f);
    --health.value;
    text.sections.at(0).value = std::to_string(health.value);
}

// ---- hits
// ------------------------------------------------------------------------------------------

void wound(Enemy& enemy, const engine::Transform& transform, engine::Vec2 bullet_at,
           Global& global) {
    // The caller passes an enemy on its last hit point to kill, so this does not bring the count
    // to 0.
    --enemy.hit_points;
    // The score text shows this point at the next kill.
    ++global.score;
    // A fresh timer for every hit, so a hit during a knock-back starts the push over at full
    // speed.
    enemy.timer = engine::Timer::from_millis(knock_back_millis, engine::TimerMode::Once);
    enemy.hurt = true;
    enemy.speed = knock_back_speed;
    const Vec3 from_centre = transform.translation.normalize();
    // A bullet exactly on the enemy's centre gives no sideways push rather than a NaN direction.
    const engine::Vec2 from_bullet = transform.translation.xy() - bullet_at;
    const Vec3 away_from_bullet = Vec3{from_bullet.x, from_bullet.y, 0}.normalize_or_zero();
    // Points towards the centre and the bullet; together with the negative speed this moves the
    // enemy outwards and away from the shot.
    enemy.direction = (-from_centre - away_from_bullet).normalize();
}

struct KillContext {
    engine::World& world;
    engine::Commands& commands;
    Player& player;
    Global& global;
    const Sounds& sounds;
};

void kill(KillContext& context, engine::Entity entity, const Enemy& enemy,
          const engine::Transform& transform) {
    Global& global = context.global;
    // The hits before have added a point each, so a troll face brings 1 + 1 + 3 = 5 points in all
    // and a monster face 1 + 5 = 6.
    global.increase_score(context.world, enemy.kind,
                          hud<engine::Text, GlobalScoreText>(context.world));
    // Only queued, so the enemy and its transform can still be read below.
    context.commands.despawn(entity);

    const auto [text_entity, health, health_text] =
        hud_entity<HealthCount, engine::Text>(context.world);
    if (enemy.kind.is_monster_face()) {
        // Health 5 becomes 7, while 6 and 7 both become 8. The sum is an int, so the cast narrows
        // only values below max_health.
        health.value =
            health.value + 2 < max_health ? static_cast<std::int8_t>(health.value + 2) : max_health;
        health_text.sections.at(0).value = std::to_string(health.value);
        // The exact match posts the achievement at the tenth kill and not again at the eleventh.
        if (++global.monster_kills == 10)
            engine::bridge::post_achievement(context.world, achievements::ten_monster_kills);
    } else if (angry(enemy, transform, health.value)) {
        // Angry kills have their own count and do not move the one towards thirty troll kills.
        if (++global.angry_troll_kills == 10)
            engine::bridge::post_achievement(context.world, achievements::ten_angry_troll_kills);
    } else if (++global.troll_kills == 30) {
        engine::bridge::post_achievement(context.world, achievements::thirty_troll_kills);
    }

    count_riffle_kill(context.world, context.player);
    const Sounds& sounds = context.sounds;
    play_once(context.commands,
              enemy.kind.is_monster_face() ? sounds.monster_death : sounds.troll_hurt_2, 1.0f);
}

}  // namespace

void Enemy::spawn(engine::Commands& commands, const Images& images, EnemyKind kind,
                  engine::Vec3 position, engine::Quat rotation, bool flip_x, bool flip_y) {
    const bool monster = kind.is_monster_face();
    Enemy enemy;
    enemy.kind = kind;
    // The number of hits it takes, the last of which goes to kill rather than wound.
    enemy.hit_points = monster ? 2 : 3;
    const auto transform =
        engine::Transform::from_xyz(position.x, position.y, position.z).with_rotation(rotation);
    const auto image = monster ? images.monster_main : images.troll_far;
    commands.spawn(engine::Sprite{image, engine::Color::white(), flip_x, flip_y}, transform, enemy);
}

Facing troll_face_facing(engine::Vec3 position) {
    // The arctangent gives only the line through the centre, not the side the enemy is on, and the
    // flip makes up for that. At (400, 400) the turn is 45 - 90 = -45 degrees, which points the
    // top outwards, and flip_y brings it round. At (-400, 400) it is -135 degrees and already
    // points inwards.
    const float turn = engine::math::atan(position.y / position.x) - engine::math::frac_pi_2;
    return {engine::Quat::from_rotation_z(turn), false, position.x > 0};
}

void Enemy::random_spawn(engine::World& world, engine::Commands& commands) {
    Global& global = world.resource<Global>();
    global.spawn_timer.tick(world.resource<engine::Time>().delta);
    // The rest runs once per finished spawn timer, not once per step.
    if (!global.spawn_timer.just_finished()) return;

    ++global.spawn_ticks;
    // Comes before the rate is added, so a raised rate counts from this tick on.
    if (global.spawn_ticks % 8 == 0) raise_difficulty(world, global);
    // Fractions carry over: at a rate of 0.4, starting from 0, the third tick reaches 1.2, spawns
    // one enemy and leaves 0.2. A sum of exactly 1 waits for the next tick.
    global.spawn_accumulator += global.spawn_rate;
    if (!(global.spawn_accumulator > 1.0f)) return;

    // Enemies queued below are not in the world yet, so one look serves the whole loop.
    bool monster_exists = false;
    for (const auto& [entity, enemy] : world.view<Enemy>()) {
        if (enemy.kind.is_monster_face()) {
            monster_exists = true;
            break;
        }
    }
    const Images& images = world.resource<Images>();
    engine::Rng& rng = world.resource<engine::Rng>();
    while (global.spawn_accumulator > 1.0f) {
        global.spawn_accumulator -= 1.0f;
        const int roll = rng.uniform_int(0, 99);
        // Nine rolls in a hundred, 91 to 99, ask for a monster face; with one already in the world
        // they give a troll face too.
        if (roll < 91 || monster_exists)
            spawn_troll_face(commands, images, rng);
        else
            spawn_monster_face(world, commands, images, rng);
    }
}

void Enemy::update_position(engine::World& world, engine::Commands& commands) {
    const float dt = world.resource<engine::Time>().delta_secs();
    const engine::Duration step = world.resource<engine::Time>().delta;
    // A jumpscare queued in this step is not counted: two arrivals at health 1 both raise one.
    const bool jumpscare_showing = world.view<Jumpscare>().count() > 0;
    world.view<Enemy, engine::Transform>().without<Jumpscare>().each(
        [&](engine::Entity entity, Enemy& enemy, engine::Transform& transform) {
            // With a size of 64 an enemy arrives at 32 + 5 = 37 units, measured flat, without z.
            if (distance_from_centre(transform) <= enemy.size / 2 + reach_margin) {
                if (!jumpscare_showing) {
                    const auto [text_entity, health, text] =
                        hud_entity<HealthCount, engine::Text>(world);
                    if (health.value == 1)
                        start_jumpscare(world, commands);
                    else
                        hurt_player(world, commands, health, text);
                }
                // Also reached while the jumpscare shows: a late arrival vanishes without touching
                // the health.
                commands.despawn(entity);
                return;
            }
            // Deliberate: this system ticks the enemy's timer and Enemy::handle_timer ticks it
            // again, so a knock-back lasts half its nominal time; the game's pace depends on it.
            enemy.timer.tick(step);
            Vec3 destination;
            if (enemy.kind.is_monster_face()) {
                destination = enemy.kind.target;
                if (transform.translation.distance(destination) < monster_arrival) {
                    // The removal is only queued, so the enemy still makes this step's move below.
                    commands.despawn(entity);
                    engine::log::info(world, "despawn");
                }
            }
            if (!enemy.timer.finished()) {
                transform.translation += enemy.direction * dt * enemy.speed;
                // Slowed after the move, so the first step of a push goes at the full 300 units
                // per second.
                enemy.speed /= knock_back_decay;
            } else {
                // Set again on every cruising step, which ends what is left of a push and gives a
                // new enemy, whose speed is 0, its pace.
                enemy.speed = cruising_speed;
                enemy.direction = (destination - transform.translation).normalize();
                transform.translation += enemy.direction * dt * enemy.speed;
            }
        });
}

void Enemy::handle_timer(engine::World& world, engine::Commands&) {
    const engine::Duration step = world.resource<engine::Time>().delta;
    world.view<Enemy>().each([&](engine::Entity, Enemy& enemy) {
        enemy.timer.tick(step);
        // wound sets the flag together with a fresh timer, so the hurt state lasts until the push
        // is over.
        if (enemy.timer.finished()) enemy.hurt = false;
    });
}

void Enemy::handle_by_name(engine::World& world, engine::Commands&) {
    const float dt = world.resource<engine::Time>().delta_secs();
    const Images& images = world.resource<Images>();
    engine::Rng& rng = world.resource<engine::Rng>();
    world.view<Enemy, engine::Transform, engine::Sprite>().each(
        [&](engine::Entity, Enemy& enemy, engine::Transform& transform, engine::Sprite& sprite) {
            if (enemy.kind.is_monster_face()) {
                sprite.image = enemy.hurt ? images.monster_hurt : images.monster_main;
                return;
            }
            // The health is looked at only near the turret, where a troll face can be angry.
            if (distance_from_centre(transform) < angry_radius &&
                std::get<1>(hud_entity<HealthCount, engine::Text>(world)).value == 1) {
                // Decided ahead of the hurt test, so an angry troll face keeps its close picture
                // even when hit.
                sprite.image = images.troll_close;
                const float jitter = rng.uniform_float(-20, 20);
                const Vec3 out = transform.translation.normalize();
                const Vec3 sideways{-out.y, out.x, out.z};
                // Added to the normal movement: 60 units per second inwards and a sideways jerk of
                // up to 50 * 20 = 1000 units per second, drawn anew each step, which is about 17
                // units at 60 steps a second.
                transform.translation += (sideways * (cruising_speed * jitter) - out * 60.0f) * dt;
                return;
            }
            sprite.image = enemy.hurt ? images.troll_hurt : images.troll_far;
        });
}

void Enemy::handle_collision(engine::World& world, engine::Commands& commands) {
    const auto player = world.view<Player>().single();
    // kill needs the player for the rifle-mode count.
    if (!player) return;

    BulletGrid bullets(world);
    if (bullets.empty()) return;
    KillContext context{world, commands, std::get<1>(*player), world.resource<Global>(),
                        world.resource<Sounds>()};
    const Sounds& sounds = context.sounds;
    // Enemies in the engine's order, each against the bullets in theirs: the first enemy in order
    // wins a bullet, and a bullet that has hit is used up for the rest of the step.
    world.view<Enemy, engine::Transform>().each([&](engine::Entity entity, Enemy& enemy,
                                                    engine::Transform& transform) {
        const engine::Vec2 at = transform.translation.xy();
        bullets.for_each_unused_near(at, enemy.size / 2, [&](BulletGrid::Entry& bullet) {
            // Sizes are diameters, so 64 and a bullet of 21 touch at 32 + 10.5 = 42.5 units. The
            // negated comparison makes a NaN distance count as a miss.
            if (!(at.distance(bullet.at) <= enemy.size / 2 + bullet.size / 2))
                return BulletGrid::Next::Bullet;
            // The despawn is only queued, so this mark is what keeps the bullet from hitting a
            // second enemy.
            bullet.used = true;
            commands.despawn(bullet.entity);
            if (enemy.hit_points != 1) {
                wound(enemy, transform, bullet.at, context.global);
                play_once(commands,
                          enemy.kind.is_monster_face() ? sounds.monster_hurt : sounds.troll_hurt_1,
                          1.0f);
                // A wounded enemy goes on to the next bullet, so several can hit it in one step.
                return BulletGrid::Next::Bullet;
            }
            kill(context, entity, enemy, transform);
            // Ends this enemy's turn: it is still in the world until the queue is applied, and
            // another bullet would score the kill twice.
            return BulletGrid::Next::Enemy;
        });
    });
}

void Enemy::update_health(engine::World& world, engine::Commands&) {
    const auto found = world.view<HealthCount, engine::Text>().single();
    // Unlike hud_entity, this passes over a missing text instead of stopping the game.
    if (!found) return;
    const auto& [entity, health, text] = *found;
    // The colour is worked out afresh each time, so code that changes the health only has to write
    // the number.
    engine::Color& colour = text.sections.at(0).color;
    if (health.value == 1)
        colour = engine::Color::rgb(1.0f, 0.2f, 0.2f);
    else if (health.value == max_health)
        colour = engine::Color::rgb(0.0f, 1.0f, 0.0f);
    else
        colour = engine::Color::white();
}

void EnemyPlugin::build(engine::App& app) const {
    using engine::Stage;
    // The fixed stage matters: the knock-back decay counts steps, not seconds.
    app.add_system(Stage::Fixed, "Enemy::handle_collision", Enemy::handle_collision);
    app.add_system(Stage::Fixed, "Enemy::update_position", Enemy::update_position);
    app.add_system(Stage::Fixed, "Enemy::handle_by_name", Enemy::handle_by_name);
    app.add_system(Stage::Fixed, "Enemy::handle_timer", Enemy::handle_timer);
    app.add_system(Stage::Fixed, "Enemy::random_spawn", Enemy::random_spawn);
    app.add_system(Stage::Fixed, "Enemy::update_health", Enemy::update_health);
}
