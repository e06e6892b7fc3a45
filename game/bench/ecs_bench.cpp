// The engine's ECS on the workloads an outside comparison runs with a well-known ECS library.
// Figures are ns per entity (items processed = entities touched per iteration).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bullet_grid.hpp"
#include "engine/engine.hpp"
#include "player_plugin.hpp"

namespace {

struct Position {
    float x, y, z;
};
struct Velocity {
    float x, y, z;
};

// About 0.0167 s per step, so an enemy moving at 50 units per second covers roughly 0.83 units in
// one iteration.
constexpr float dt = 1.0f / 60.0f;

// pos += vel * dt over every entity having both, timed; `n` entities exist in all.
void integrate(benchmark::State& state, engine::World& world, int64_t n) {
    const auto view = world.view<Position, Velocity>();
    for (auto _ : state) {
        view.each([](engine::Entity, Position& p, Velocity& v) {
            p.x += v.x * dt;
            p.y += v.y * dt;
            p.z += v.z * dt;
        });
        // Makes the compiler treat the component writes as observed; without it the loop's work
        // could be optimised away, since nothing reads the positions afterwards.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void view2(benchmark::State& state) {
    engine::World world;
    for (int64_t i = 0; i < state.range(0); ++i) world.spawn(Position{0, 0, 0}, Velocity{1, 2, 3});
    integrate(state, world, state.range(0));
}

// Every entity has a Position but only each fourth a Velocity: of 10,000 entities, 2,500 are
// moved. The item count passed on is still all 10,000, so the time per item is spread over the
// unmoved ones too.
void view2_sparse(benchmark::State& state) {
    engine::World world;
    for (int64_t i = 0; i < state.range(0); ++i) {
        const auto e = world.spawn(Position{0, 0, 0});
        if (i % 4 == 0) world.insert(e, Velocity{1, 2, 3});
    }
    integrate(state, world, state.range(0));
}

// One item is a spawn plus its despawn. The world and the id list outlive the iterations, so each
// pass starts with no live entities but not with a new world.
void spawn_despawn(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    engine::World world;
    std::vector<engine::Entity> entities(static_cast<std::size_t>(n));
    for (auto _ : state) {
        for (auto& e : entities) e = world.spawn(Position{0, 0, 0}, Velocity{1, 2, 3});
        for (const auto e : entities) world.despawn(e);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The shape of the game's enemies (its own type lives in game/src); bullets are the game's own.
struct Enemy {
    float speed;
    engine::Vec3 direction;
    engine::Timer timer;
    uint8_t hit_points;
    bool hurt;
};

// The argument is divided by ten to get the enemies: 10,000 gives 1,000 enemies and, with 200
// bullets, 1,200 items per iteration. Nothing is despawned or put back, so the counts stay fixed
// while positions and velocities carry over from one iteration to the next.
void game_step_like(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const int enemies = n / 10;
    constexpr int bullets = 200;
    engine::World world;
    engine::Rng rng(1);
    for (int i = 0; i < enemies; ++i) {
        world.spawn(engine::Transform::from_xyz(rng.uniform_float(-500, 500),
                                                rng.uniform_float(-500, 500), 2),
                    Enemy{50, {}, engine::Timer(), 3, false});
    }
    for (int i = 0; i < bullets; ++i) {
        const float angle = rng.uniform_float(-engine::math::pi, engine::math::pi);
        world.spawn(
            engine::Transform::from_xyz(0, 0, 3),
            Bullet{{2000 * engine::math::cos(angle), 2000 * engine::math::sin(angle), 0}, 21});
    }
    const auto enemy_view = world.view<engine::Transform, Enemy>();
    const auto bullet_view = world.view<engine::Transform, Bullet>();
    int64_t hits = 0;
    for (auto _ : state) {
        enemy_view.each([](engine::Entity, engine::Transform& t, Enemy& e) {
            // An enemy exactly at the centre gets a zero direction and stays there instead of
            // dividing by a zero length.
            e.direction = (engine::Vec3{} - t.translation).normalize_or_zero();
            t.translation += e.direction * (50.0f * dt);
        });
        bullet_view.each([](engine::Entity, engine::Transform& t, Bullet& b) {
            t.translation += b.velocity * dt;
            // Applied after the move, so the first step covers 2000/60, about 33.3 units, and each
            // later one 1/1.04 of the last; the total approaches about 867 units.
            b.velocity /= 1.04f;
        });
        // Bullets against enemies through the game's broadphase: a bullet hits at most one enemy,
        // and here an enemy takes at most one bullet a step.
        BulletGrid grid(world);
        enemy_view.each([&](engine::Entity, engine::Transform& et, Enemy&) {
            const engine::Vec2 at = et.translation.xy();
            const float radius = 64.0f / 2;
            grid.for_each_unused_near(at, radius, [&](BulletGrid::Entry& bullet) {
                // Circle overlap: an enemy radius of 32 and a bullet of size 21 touch up to 42.5
                // units apart. The negated form also rejects a NaN distance.
                if (!(at.distance(bullet.at) <= radius + bullet.size / 2))
                    return BulletGrid::Next::Bullet;
                // Keeps later enemies in this step from taking the same bullet. The mark lasts one
                // step, as the grid is rebuilt in each iteration.
                bullet.used = true;
                ++hits;
                return BulletGrid::Next::Enemy;
            });
        });
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits_per_step"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * (enemies + bullets));
}

}  // namespace

BENCHMARK(view2)->Name("ours/view2")->Arg(10'000)->Arg(100'000);
BENCHMARK(view2_sparse)->Name("ours/view2_sparse")->Arg(10'000)->Arg(100'000);
BENCHMARK(spawn_despawn)->Name("ours/spawn_despawn")->Arg(10'000)->Arg(100'000);
BENCHMARK(game_step_like)->Name("ours/game_step_like")->Arg(10'000)->Arg(100'000);
