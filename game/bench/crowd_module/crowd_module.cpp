// The play page's game module holding a crowd of HEXBUSTER_CROWD enemies, for the frame intervals
// in the real window (host/bench/run-frames): a played game reaches a crowd of a given size only
// by chance. The exports are the shipped module's own (its entry is compiled in here); only the
// game's assembly differs: one more fixed-step system tops the enemies up and keeps the player
// alive, so that one game lasts the whole run. The shipped module is built from the entry alone,
// and nothing here is part of the game's rules.
#include <cstddef>

#include "enemy_crowd.hpp"
#include "engine/app.hpp"
#include "player_plugin.hpp"

void build_crowd_game(engine::App& app);

// The entry's one call of build_game assembles the crowd's game instead.
#define build_game build_crowd_game
#include "../../engine/src/platform/web/entry.cpp"
#undef build_game

namespace {

constexpr std::size_t crowd_enemies = HEXBUSTER_CROWD;
// The player's health while the crowd is held: arrivals never bring it down to the last point.
constexpr std::int8_t held_health = 100;

// Its own generator: the game's draws stay as they are in a played game.
engine::Rng crowd_random(7);

void hold_crowd(engine::World& world, engine::Commands& commands) {
    bench::top_up_enemies(world, commands, crowd_random, crowd_enemies);
    for (auto [entity, health] : world.view<HealthCount>()) health.value = held_health;
}

}  // namespace

void build_crowd_game(engine::App& app) {
    build_game(app);
    app.add_system(engine::Stage::Fixed, "hold_crowd", hold_crowd);
}
