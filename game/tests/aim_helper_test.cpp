// The aim line: it follows the turret, turns red while an enemy is in the line of fire, and fades
// out while the turret cannot fire.
#include <numbers>

#include "gameplay_fixture.hpp"

namespace {

using gameplay::Game;

constexpr float pi = std::numbers::pi_v<float>;
/// Half the angle a 64-unit enemy covers 400 units away.
const float half_width_at_400 = std::atan(64.0f / 800.0f);

struct CentreCase {
    float heading;
    engine::Vec3 expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the heading for a failing case
// instead of the struct's raw bytes.
void PrintTo(const CentreCase& c, std::ostream* out) {
    *out << "heading " << c.heading;
}

class LineCentre : public testing::TestWithParam<CentreCase> {};

// x and y pass through the sine and cosine of the heading, so they get a tolerance; z is untouched
// by a turn about the z axis and is compared as a plain float.
TEST_P(LineCentre, SitsBesideTheTurretInFrontOfIt) {
    Game game;
    game.turn_player_to(GetParam().heading);
    game.run(AimHelper::update_rotation);
    const engine::Transform& line = *game.world().get<engine::Transform>(game.aim_helper_entity());
    EXPECT_NEAR(line.translation.x, GetParam().expected.x, 1e-4);
    EXPECT_NEAR(line.translation.y, GetParam().expected.y, 1e-4);
    EXPECT_FLOAT_EQ(line.translation.z, GetParam().expected.z);
    EXPECT_NEAR(line.rotation.angle_z(), GetParam().heading, 1e-6);
}

// The offset (3, -8) turns with the turret. A quarter turn maps (x, y) to (-y, x), which gives (8,
// 3), while z stays 3.
INSTANTIATE_TEST_SUITE_P(Headings, LineCentre,
                         testing::Values(CentreCase{0, {3, -8, 3}}, CentreCase{pi / 2, {8, 3, 3}}));

struct LineOfFireCase {
    const char* name;
    float heading;
    float enemy_bearing;  ///< of the enemy, 400 units from the line's reference point
    bool in_line;
};
void PrintTo(const LineOfFireCase& c, std::ostream* out) {
    *out << c.name;
}

class LineOfFire : public testing::TestWithParam<LineOfFireCase> {};

TEST_P(LineOfFire, IsRedWhileTheEnemyCoversTheFacingAngle) {
    const LineOfFireCase& c = GetParam();
    Game game;
    game.turn_player_to(c.heading);
    // The bearing is measured from the line's own turned offset, not from the turret's centre. At
    // 400 units the 8-unit side offset alone is worth about 0.02 radians, twenty times the 0.001
    // margin of the edge cases, so placing the enemy around the centre would spoil them. Only the
    // rotation is applied, which takes the turret to stand at the origin.
    const engine::Vec3 reference = game.player_transform().rotation * engine::Vec3{3, -8, 0};
    game.place_troll(reference.x + 400 * std::cos(c.enemy_bearing),
                     reference.y + 400 * std::sin(c.enemy_bearing));
    game.run(AimHelper::update_detection);
    EXPECT_EQ(game.aim_helper_sprite().image,
              c.in_line ? game.images().aim_helper_red : game.images().aim_helper);
}

// The half width is atan(0.08), about 0.0798 radians, and the edge cases sit 0.001 to either side
// of it. The right-edge cases use heading 0.5 so that the heading has to be subtracted, not just
// the bearing tested. In the seam case the directions are really 0.02 apart, but the plain
// difference is about 6.26, so the line stays plain.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineOfFire,
    testing::Values(
        LineOfFireCase{"StraightAhead", 0, 0, true},
        LineOfFireCase{"JustInsideTheLeftEdge", 0, half_width_at_400 - 1e-3f, true},
        LineOfFireCase{"JustOutsideTheLeftEdge", 0, half_width_at_400 + 1e-3f, false},
        LineOfFireCase{"JustInsideTheRightEdge", 0.5f, 0.5f - half_width_at_400 + 1e-3f, true},
        LineOfFireCase{"JustOutsideTheRightEdge", 0.5f, 0.5f - half_width_at_400 - 1e-3f, false},
        LineOfFireCase{"BehindTheTurret", 0, pi, false}, LineOfFireCase{"FacingLeft", pi, pi, true},
        // Angles are compared unreduced: facing just above −π misses a bearing just below π.
        LineOfFireCase{"AcrossTheSeamAtPi", -pi + 0.01f, pi - 0.01f, false}),
    gameplay::case_name);

// Starting from the red image makes the system put the plain one back; starting from plain, the
// test would pass even if nothing ran.
TEST(LineOfFire, IsPlainWithoutEnemies) {
    Game game;
    game.aim_helper_sprite().image = game.images().aim_helper_red;
    game.run(AimHelper::update_detection);
    EXPECT_EQ(game.aim_helper_sprite().image, game.images().aim_helper);
}

// y is -8 to match the line's reference point at heading 0, so the bearing is exactly 0 and only
// the distance of nearly 3000 units is put to the test.
TEST(LineOfFire, CountsAnEnemyFarOutsideTheView) {
    Game game;
    game.place_troll(3000, -8);
    game.run(AimHelper::update_detection);
    EXPECT_EQ(game.aim_helper_sprite().image, game.images().aim_helper_red);
}

struct AlphaCase {
    const char* name;
    std::int8_t bullets;
    PlayerState state;
    bool timer_finished;
    float alpha;
};
void PrintTo(const AlphaCase& c, std::ostream* out) {
    *out << c.name;
}

class LineVisibility : public testing::TestWithParam<AlphaCase> {};

// The red channel is checked as well, so that fading is seen to change the alpha and leave the
// tint alone.
TEST_P(LineVisibility, FollowsWhetherTheTurretCanFire) {
    const AlphaCase& c = GetParam();
    Game game;
    Player& player = game.player();
    player.bullets = c.bullets;
    player.state = c.state;
    player.timer = engine::Timer::from_millis(1000, engine::TimerMode::Once);
    // Ticking by exactly the full duration is enough to finish the timer; without this tick it is
    // still running.
    if (c.timer_finished) player.timer.tick(engine::Duration::from_millis(1000));
    game.run(AimHelper::update_detection);
    EXPECT_FLOAT_EQ(game.aim_helper_sprite().color.a, c.alpha);
    EXPECT_FLOAT_EQ(game.aim_helper_sprite().color.r, 1.0f);
}

// The line shows at alpha 0.05 when there is a bullet left and no reload is under way.
// LastShotLeft has a running timer and still shows, so the timer matters only in the Reloading
// state, and EmptyAndReloadOver shows that a finished timer does not make up for zero bullets.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineVisibility,
    testing::Values(AlphaCase{"Ready", 20, PlayerState::Idle, true, 0.05f},
                    AlphaCase{"LastShotLeft", 1, PlayerState::Shooting, false, 0.05f},
                    AlphaCase{"EmptyMagazine", 0, PlayerState::Idle, true, 0.0f},
                    AlphaCase{"Reloading", 7, PlayerState::Reloading, false, 0.0f},
                    AlphaCase{"ReloadJustOver", 7, PlayerState::Reloading, true, 0.05f},
                    AlphaCase{"EmptyAndReloadOver", 0, PlayerState::Reloading, true, 0.0f}),
    gameplay::case_name);

}  // namespace
