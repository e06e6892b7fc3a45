// Bullets: where a shot starts, how it flies and slows, and where it is removed.
#include <numbers>

#include "gameplay_fixture.hpp"

namespace {

using gameplay::Game;

constexpr float pi = std::numbers::pi_v<float>;

struct MuzzleCase {
    float heading;
    engine::Vec3 expected_at;
    engine::Vec3 expected_velocity;
};
void PrintTo(const MuzzleCase& c, std::ostream* out) {
    *out << "heading " << c.heading;
}

class Muzzle : public testing::TestWithParam<MuzzleCase> {};

// Bullet::spawn only queues its work, so the commands must be applied before the world is searched
// for the bullet.
TEST_P(Muzzle, IsAheadAndToTheRightOfTheTurretInFrontOfIt) {
    const MuzzleCase& c = GetParam();
    Game game;
    game.turn_player_to(c.heading);
    engine::Commands commands(game.world());
    Bullet::spawn(commands, game.images().bullet, game.sounds().gun_shoot, game.player_transform());
    commands.apply();

    const auto [entity, bullet, transform, sprite] =
        *game.world().view<Bullet, engine::Transform, engine::Sprite>().single();
    EXPECT_NEAR(transform.translation.x, c.expected_at.x, 1e-3);
    EXPECT_NEAR(transform.translation.y, c.expected_at.y, 1e-3);
    EXPECT_FLOAT_EQ(transform.translation.z, c.expected_at.z);
    EXPECT_EQ(transform.rotation, game.player_transform().rotation);
    // Rounding in the rotation is scaled up by the speed of 2000: an error of 1e-7 already moves a
    // component by 0.0002, hence the tolerance.
    EXPECT_NEAR(bullet.velocity.x, c.expected_velocity.x, 1e-3);
    EXPECT_NEAR(bullet.velocity.y, c.expected_velocity.y, 1e-3);
    EXPECT_EQ(bullet.size, 21.0f);
    EXPECT_EQ(sprite.image, game.images().bullet);
    // Exactly one sound must be queued, so a shot that played twice would fail here before its
    // volume and mode are looked at.
    const auto sounds = game.queued_sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].sound, game.sounds().gun_shoot);
    EXPECT_FLOAT_EQ(sounds[0].volume, 0.3f);
    EXPECT_EQ(sounds[0].mode, engine::PlaybackMode::Once);
}

// Both the offset (35, -10) and the velocity (2000, 0) turn with the heading: a quarter turn gives
// (10, 35) and (0, 2000), a half turn flips the signs of both.
INSTANTIATE_TEST_SUITE_P(Headings, Muzzle,
                         testing::Values(MuzzleCase{0, {35, -10, 3}, {2000, 0, 0}},
                                         MuzzleCase{pi / 2, {10, 35, 3}, {0, 2000, 0}},
                                         MuzzleCase{pi, {-35, 10, 3}, {-2000, 0, 0}}));

struct EdgeCase {
    float x;
    float y;
    bool removed;
};
void PrintTo(const EdgeCase& c, std::ostream* out) {
    *out << "at " << c.x << "," << c.y;
}

class CanvasEdge : public testing::TestWithParam<EdgeCase> {};

// The edge is tested before the bullet moves. One at 402.4 with speed 100 ends a step of 1/60 s
// near 404.07 and is still alive; it would go in the following step. The expected move uses the
// full 100, so the slowdown must not shorten the step it is applied in.
TEST_P(CanvasEdge, RemovesABulletFiveUnitsOutsideTheCanvas) {
    const EdgeCase& c = GetParam();
    Game game;
    const engine::Entity bullet = game.place_bullet(c.x, c.y, {100, 0, 0});
    game.run(update_bullet_position);
    EXPECT_EQ(!game.alive(bullet), c.removed);
    if (!c.removed) {
        EXPECT_FLOAT_EQ(game.position(bullet).x,
                        c.x + 100 * game.world().resource<engine::Time>().delta_secs());
    }
}

// The limit of 402.5 is inclusive and holds for each axis by itself: the corner at (402.4, 402.4)
// is about 569 from the centre and yet is kept.
INSTANTIATE_TEST_SUITE_P(Places, CanvasEdge,
                         testing::Values(EdgeCase{402.5f, 0, true}, EdgeCase{402.4f, 0, false},
                                         EdgeCase{-402.5f, 0, true}, EdgeCase{-402.4f, 0, false},
                                         EdgeCase{0, 402.5f, true}, EdgeCase{0, -402.5f, true},
                                         EdgeCase{0, -402.4f, false},
                                         EdgeCase{402.4f, 402.4f, false}));

struct SlowdownCase {
    float speed;
    float divisor;
};
void PrintTo(const SlowdownCase& c, std::ostream* out) {
    *out << "speed " << c.speed;
}

class Slowdown : public testing::TestWithParam<SlowdownCase> {};

TEST_P(Slowdown, IsSteepAbove1800AndGentleBelow) {
    Game game;
    const engine::Entity entity = game.place_bullet(0, 0, {0, GetParam().speed, 0});
    game.run(update_bullet_position);
    EXPECT_FLOAT_EQ(game.world().get<Bullet>(entity)->velocity.y,
                    GetParam().speed / GetParam().divisor);
}

// Exactly 1800 already counts as gentle. A fresh shot at 2000 drops to about 1666.7 in its first
// step, so the steep divisor applies to it just once.
INSTANTIATE_TEST_SUITE_P(Speeds, Slowdown,
                         testing::Values(SlowdownCase{2000, 1.2f}, SlowdownCase{1800.5f, 1.2f},
                                         SlowdownCase{1800, 1.04f}, SlowdownCase{1666, 1.04f}));

TEST(Flight, AShotToTheRightLeavesTheCanvasAfterCrossing402AndAHalf) {
    Game game;
    // A period of a billion milliseconds, over eleven days, keeps enemies from arriving and
    // stopping the bullet.
    game.global().spawn_timer =
        engine::Timer::from_millis(1'000'000'000, engine::TimerMode::Repeating);
    game.steps(30);  // past the cooldown the game starts with
    game.keys().press(engine::Key::Space);
    game.steps(1);
    game.keys().release(engine::Key::Space);
    ASSERT_EQ(game.count_bullets(), 1u);
    const engine::Entity bullet = game.world().storage<Bullet>().entities()[0];
    float last_x = 0;
    int steps = 0;
    // last_x is read before each step, so it ends as the position from which the bullet was
    // removed. The cap of 100 steps keeps a bullet that never leaves from hanging the test.
    while (game.alive(bullet) && steps < 100) {
        last_x = game.position(bullet).x;
        game.steps(1);
        ++steps;
    }
    EXPECT_GE(last_x, 402.5f);
    // From x = 35 the moves are 33.3, 27.8, 26.7 and so on, each 1.04 times smaller than the last
    // after the second; the 17th brings x to about 405. The tolerance of 3 leaves room for the
    // steps of firing and removal.
    EXPECT_NEAR(steps, 17, 3);
}

}  // namespace
