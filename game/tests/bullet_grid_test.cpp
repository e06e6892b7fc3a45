// The broadphase must hand an enemy every bullet that can touch it, in the engine's order, so the
// game plays exactly as if every enemy were tested against every bullet.
#include "bullet_grid.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Entity;
using engine::Vec2;

// One arrangement of bullets and the places to query it from. The radius is the enemy's alone;
// half the bullet's size is added when reach is worked out.
struct Layout {
    std::string name;
    std::vector<Vec2> bullets;
    std::vector<Vec2> probes;
    float radius;
};

// The fixed seed repeats the same points on each run, so a failure can be reproduced. Braced
// initialisers evaluate left to right, which fixes that x is drawn before y.
Layout scattered(std::string name, uint64_t seed, int count, float spread, float radius) {
    engine::Rng rng(seed);
    Layout layout{std::move(name), {}, {}, radius};
    for (int i = 0; i < count; ++i)
        layout.bullets.push_back(
            {rng.uniform_float(-spread, spread), rng.uniform_float(-spread, spread)});
    // Probes range 10 % wider than the bullets, so some fall outside the area the bullets cover.
    for (int i = 0; i < 200; ++i)
        layout.probes.push_back({rng.uniform_float(-spread * 1.1f, spread * 1.1f),
                                 rng.uniform_float(-spread * 1.1f, spread * 1.1f)});
    return layout;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

// With bullets of size 21 the reach is the radius plus 10.5. In on_cell_edges that is 42.5: the
// probe at (32, 0) reaches the bullets at (0, 0) and (64, 0), both 32 away, while the one at (96,
// 96) is about 45.3 from its nearest bullets and must find none.
std::vector<Layout> layouts() {
    return {
        {"one_bullet", {{10, 10}}, {{10, 10}, {60, 10}, {200, 200}, {-400, 10}}, 50},
        scattered("the_arena", 1, 200, 420, 50),
        scattered("dense_cluster", 2, 500, 30, 10),
        // Far wider than 64 cells of the smallest size: the cells grow.
        scattered("spread_wide", 3, 300, 20000, 60),
        {"on_cell_edges",
         {{0, 0}, {64, 0}, {128, 0}, {64, 64}, {-64, 64}, {128, 128}},
         {{32, 0}, {64, 32}, {96, 96}, {0, 64}, {128, 64}},
         32},
        // A bullet without a finite place is left out, and a probe that is not a number sees none.
        {"not_finite",
         {{0, 0}, {kNaN, 0}, {kInfinity, 5}, {5, -kInfinity}, {20, 20}},
         {{0, 0}, {20, 20}, {kNaN, 0}, {0, kInfinity}},
         30},
    };
}

// Every bullet within reach of `at`, by testing them all, in the engine's order.
std::vector<Entity> every_bullet_within(engine::World& world, Vec2 at, float radius) {
    std::vector<Entity> within;
    world.view<Bullet, engine::Transform>().each(
        [&](Entity entity, const Bullet& bullet, const engine::Transform& transform) {
            // Needs no special case for unplaced bullets: a NaN distance fails the comparison, and
            // an infinite one is greater than any finite reach.
            if (at.distance(transform.translation.xy()) <= radius + bullet.size / 2)
                within.push_back(entity);
        });
    return within;
}

class BulletGridLayouts : public testing::TestWithParam<Layout> {};

// The grid may hand out bullets that are too far away, so the callback applies the exact distance
// test before keeping one. The lists are then compared in order, so a missed bullet, a repeated
// one or a changed order each fails.
TEST_P(BulletGridLayouts, HandsOutEveryBulletInReachInTheEnginesOrder) {
    engine::World world;
    for (const Vec2 at : GetParam().bullets)
        world.spawn(Bullet{{0, 0, 0}, 21}, engine::Transform::from_xyz(at.x, at.y, 0));
    BulletGrid grid(world);
    for (const Vec2 probe : GetParam().probes) {
        std::vector<Entity> found;
        grid.for_each_unused_near(probe, GetParam().radius, [&](BulletGrid::Entry& entry) {
            if (probe.distance(entry.at) <= GetParam().radius + entry.size / 2)
                found.push_back(entry.entity);
            // Asks for the next bullet, so the walk covers all the candidates instead of ending at
            // the first.
            return BulletGrid::Next::Bullet;
        });
        EXPECT_EQ(found, every_bullet_within(world, probe, GetParam().radius))
            << "at " << probe.x << ", " << probe.y;
    }
}

// The layout's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BulletGridLayouts, testing::ValuesIn(layouts()),
                         [](const auto& test) { return test.param.name; });

TEST(BulletGrid, SkipsUsedBulletsAndStopsWhenTheEnemyIsDone) {
    engine::World world;
    std::vector<Entity> bullets;
    bullets.reserve(4);
    for (int i = 0; i < 4; ++i)
        bullets.push_back(
            world.spawn(Bullet{}, engine::Transform::from_xyz(static_cast<float>(i), 0, 0)));
    BulletGrid grid(world);
    std::vector<Entity> seen;
    // Marks the entry through the reference, so the mark stays in the grid for the next call, then
    // ends the walk for this enemy.
    const auto take_first = [&](BulletGrid::Entry& entry) {
        seen.push_back(entry.entity);
        entry.used = true;
        return BulletGrid::Next::Enemy;
    };
    // All four bullets lie within 10 units. The first call takes bullet 0 and stops; the second
    // skips it as used and takes bullet 1. Without the stop the first call would see all four, and
    // without the skip bullet 0 would appear twice.
    grid.for_each_unused_near({0, 0}, 10, take_first);
    grid.for_each_unused_near({0, 0}, 10, take_first);
    EXPECT_EQ(seen, (std::vector<Entity>{bullets[0], bullets[1]}));
}

// A new grid is built after each spawn to take in the world as it then is. The NaN bullet is still
// there at the end, so one placed bullet beside it is enough to make the grid non-empty.
TEST(BulletGrid, IsEmptyWithoutBulletsOrWithOnlyUnplacedOnes) {
    engine::World world;
    EXPECT_TRUE(BulletGrid(world).empty());
    world.spawn(Bullet{}, engine::Transform::from_xyz(kNaN, 0, 0));
    EXPECT_TRUE(BulletGrid(world).empty());
    world.spawn(Bullet{}, engine::Transform::from_xyz(0, 0, 0));
    EXPECT_FALSE(BulletGrid(world).empty());
}

}  // namespace
