// One simulated hour of play with random spawns and a scripted player who aims, fires, reloads and
// uses fast fire: nothing crashes, no transform becomes NaN, and the world holds only what is
// alive.
#include <sys/resource.h>

#include <cstdio>

#include "game_testing/scripted_player.hpp"
#include "gameplay_fixture.hpp"

namespace {

using engine::Key;
using gameplay::Game;

constexpr int steps_per_second = 60;
constexpr int hour = 60 * 60 * steps_per_second;
/// Entities the scene is built from (camera, arena, turret, aim line, eight HUD pieces).
constexpr std::size_t scene_entities = 12;

/// The player's hands at `step`: those of the scripted good player of the replay tests.
void script_keys(Game& game, int step) {
    engine::Keyboard& keys = game.keys();
    game_testing::aim(game.world(), static_cast<std::uint64_t>(step),
                      [&](Key key, bool down) { down ? keys.press(key) : keys.release(key); });
}

bool finite(const engine::Transform& transform) {
    const engine::Vec3& t = transform.translation;
    const engine::Quat& r = transform.rotation;
    return std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z) && std::isfinite(r.z) &&
           std::isfinite(r.w);
}

long peak_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(Marathon, AnHourOfPlayKeepsEveryTransformFiniteAndTheWorldBounded) {
    Game game(2026);
    std::size_t most_enemies = 0;
    std::size_t most_entities = 0;
    std::uint64_t spawn_periods = 0;
    for (int step = 0; step < hour; ++step) {
        script_keys(game, step);
        // Stands in for a player good enough to last the hour, so the playing phase runs throughout
        // (the end of a game has tests of its own). Well above the 8 a monster kill caps it at.
        if (game.health().value < 100) game.set_health(100);
        game.steps(1);

        if (step % steps_per_second != 0) continue;
        engine::World& world = game.world();
        bool all_finite = true;
        world.view<engine::Transform>().each(
            [&](engine::Entity, const engine::Transform& transform) {
                all_finite = all_finite && finite(transform);
            });
        ASSERT_TRUE(all_finite) << "at step " << step;
        const std::size_t enemies = game.count_enemies();
        const std::size_t sounds = world.view<engine::AudioPlayer>().count();
        // Nothing is left behind: every entity is part of the scene, an enemy, a bullet or a sound.
        ASSERT_EQ(world.entity_count(), scene_entities + enemies + game.count_bullets() + sounds)
            << "at step " << step;
        ASSERT_LT(sounds, 1000u) << "sounds end and their players go";
        most_enemies = std::max(most_enemies, enemies);
        most_entities = std::max(most_entities, world.entity_count());
        spawn_periods = game.global().spawn_ticks;
    }
    EXPECT_FALSE(game.world().resource<AppState>().game_over);
    EXPECT_GT(game.global().troll_kills, 30u);
    std::printf(
        "marathon: %d steps, spawn periods %llu, score %u, kills %u/%u/%u, enemies alive at the "
        "end %zu "
        "(most %zu), entities alive at the end %zu (most %zu), peak RSS %ld KiB\n",
        hour, static_cast<unsigned long long>(spawn_periods), game.global().score,
        game.global().troll_kills, game.global().monster_kills, game.global().angry_troll_kills,
        game.count_enemies(), most_enemies, game.world().entity_count(), most_entities,
        peak_rss_kib());
    RecordProperty("peak_rss_kib", static_cast<int>(peak_rss_kib()));
    RecordProperty("most_entities", static_cast<int>(most_entities));
}

}  // namespace
