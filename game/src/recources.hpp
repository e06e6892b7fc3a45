#pragma once
// The game's shared state: asset handles, score and spawn pacing, and the end-of-game state.
// The unit keeps the game's own spelling, recources.

#include <cstdint>

#include "engine/engine.hpp"

struct EnemyKind;

/// Every picture the game shows, loaded once at start.
struct Images {
    engine::Handle<engine::Image> bullet;
    engine::Handle<engine::Image> heart;
    engine::Handle<engine::Image> aim_helper;
    engine::Handle<engine::Image> aim_helper_red;
    engine::Handle<engine::Image> background;
    engine::Handle<engine::Image> player;
    engine::Handle<engine::Image> riffle;
    engine::Handle<engine::Image> shadow;
    engine::Handle<engine::Image> reload;
    engine::Handle<engine::Image> troll_hurt;
    engine::Handle<engine::Image> troll_close;
    engine::Handle<engine::Image> troll_far;
    engine::Handle<engine::Image> troll_jumpscare;
    engine::Handle<engine::Image> monster_main;
    engine::Handle<engine::Image> monster_hurt;
};

/// Every sound the game plays, loaded once at start.
struct Sounds {
    engine::Handle<engine::Sound> background;
    engine::Handle<engine::Sound> gun_shoot;
    engine::Handle<engine::Sound> reload;
    engine::Handle<engine::Sound> empty;
    engine::Handle<engine::Sound> hurt_1;
    engine::Handle<engine::Sound> hurt_2;
    engine::Handle<engine::Sound> hurt_3;
    engine::Handle<engine::Sound> troll_jumpscare;
    engine::Handle<engine::Sound> troll_pre_jumpscare;
    engine::Handle<engine::Sound> troll_hurt_1;
    engine::Handle<engine::Sound> troll_hurt_2;
    engine::Handle<engine::Sound> monster_hurt;
    engine::Handle<engine::Sound> monster_death;
};

/// Score, kill counters and the pacing of enemy arrivals.
struct Global {
    engine::Timer spawn_timer = engine::Timer::from_millis(1000, engine::TimerMode::Repeating);
    float spawn_rate = 0.2f;
    float spawn_accumulator = 1.0f;
    std::uint32_t spawn_ticks = 1;
    std::uint32_t score = 0;
    std::uint32_t troll_kills = 0;
    std::uint32_t monster_kills = 0;
    std::uint32_t angry_troll_kills = 0;
    std::uint8_t difficulty = 1;

    /// Scores a kill of `kind`, shows the score in section 1 of `score_text`, and posts the
    /// score-window achievement the new score falls into.
    void increase_score(engine::World& world, const EnemyKind& kind, engine::Text& score_text);
};

/// The end of a game: set by the final jumpscare, reported once its delay has run out.
struct AppState {
    engine::Timer end_timer = engine::Timer::from_millis(0, engine::TimerMode::Once);
    bool game_over = false;

    /// Frame stage: once the end delay has just run out, reports the score, hands control back
    /// to the page and stops the engine.
    static void handle(engine::World& world, engine::Commands& commands);
};

/// Pre-start stage: requests every asset and queues the four resources.
void load_recources(engine::World& world, engine::Commands& commands);

struct ResourcesPlugin {
    void build(engine::App& app) const;
};
