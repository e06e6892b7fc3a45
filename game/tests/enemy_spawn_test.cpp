// Enemy spawning: the pacing, the choice of kind, and where and how new enemies start.
#include <regex>

#include "gameplay_fixture.hpp"

namespace {

using gameplay::Game;

/// Lets the spawner owe `owed` enemies at its next step (the accumulator loop is strict: > 1.0).
void owe_enemies(Game& game, float owed) {
    Global& global = game.global();
    // With a period of one fixed step the timer fires at each run of the spawner, so a test need
    // not wait a second for it.
    global.spawn_timer = engine::Timer(game.app().fixed_step(), engine::TimerMode::Repeating);
    // The spawner adds the rate before it spawns, so it is taken off here. For one enemy the sum
    // is 1.5: one spawn leaves 0.5 and the loop stops. The half keeps rounding away from the
    // strict limit.
    global.spawn_accumulator = owed + 0.5f - global.spawn_rate;
}

std::vector<engine::Entity> enemies_of(Game& game, bool monsters) {
    std::vector<engine::Entity> found;
    for (const auto& [entity, enemy] : game.world().view<Enemy>())
        if (enemy.kind.is_monster_face() == monsters) found.push_back(entity);
    return found;
}

/// The picture's top, after the flips, as a direction in the plane.
engine::Vec3 picture_top(Game& game, engine::Entity entity) {
    const engine::Sprite& sprite = *game.world().get<engine::Sprite>(entity);
    // The rotation turns the picture's own up axis into the world. A vertical flip swaps top and
    // bottom, hence the sign; a horizontal flip would not move the top.
    const engine::Vec3 up =
        game.world().get<engine::Transform>(entity)->rotation * engine::Vec3{0, 1, 0};
    return sprite.flip_y ? -up : up;
}

// At a rate of 0.2 it takes five periods of one second to build up one more enemy, hence 60 and
// 360. Counting by growth works because a troll face from 400 units away needs over seven seconds
// to arrive.
TEST(Pacing, TheFirstEnemyComesAtOneSecondAndTheSecondAtSix) {
    Game game;
    std::vector<int> arrivals;
    std::size_t seen = 0;
    for (int step = 1; step <= 7 * 60; ++step) {
        game.steps(1);
        for (std::size_t n = game.count_enemies(); seen < n; ++seen) arrivals.push_back(step);
    }
    EXPECT_EQ(arrivals, (std::vector<int>{60, 360}));
}

TEST(Pacing, TheSeventhPeriodRaisesTheRateAndLogsIt) {
    Game game;
    game.steps(7 * 60);
    EXPECT_FLOAT_EQ(game.global().spawn_rate, 0.22f);
    EXPECT_EQ(game.global().difficulty, 2);
    const auto lines = game.log_lines();
    // 0.2 × 1.1 in 32 bits, written as the shortest text that reads back the same.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "difficiulty : 2  |  spawn rate : 0.22000001"),
              lines.end());
}

TEST(Pacing, RatesRiseBy10PercentSixTimesThenBy1AndAHalf) {
    Game game;
    Global& global = game.global();
    global.spawn_timer = engine::Timer(game.app().fixed_step(), engine::TimerMode::Repeating);
    // A float near a billion has steps of 64, so adding a rate below one leaves it unchanged and
    // the sum never gets near the spawning limit.
    global.spawn_accumulator = -1e9f;  // count periods without spawning
    std::vector<float> rates;
    for (int period = 0; period < 8 * 8; ++period) {
        game.run(Enemy::random_spawn);
        // A rate is stored only when it changes, so the index is the number of rises: entry 0 is
        // the starting 0.2 and entry 6 is 0.2 × 1.1^6, about 0.3543.
        if (rates.empty() || rates.back() != global.spawn_rate) rates.push_back(global.spawn_rate);
    }
    ASSERT_GE(rates.size(), 9u);
    EXPECT_FLOAT_EQ(rates[6], 0.3543122f);
    EXPECT_FLOAT_EQ(rates[7], rates[6] * 1.015f);
    EXPECT_FLOAT_EQ(rates[8], rates[7] * 1.015f);
}

// The sixteen periods contain two rises. The level goes from 254 to 255 and stays there, while the
// rate is multiplied both times. The factor is 1.015 although the rate still starts at 0.2, so it
// follows the level and not the rate.
TEST(Pacing, TheDifficultyLevelStopsAt255InsteadOfWrapping) {
    Game game;
    Global& global = game.global();
    global.difficulty = 254;
    global.spawn_ticks = 7;
    global.spawn_timer = engine::Timer(game.app().fixed_step(), engine::TimerMode::Repeating);
    global.spawn_accumulator = -1e9f;
    for (int period = 0; period < 16; ++period) game.run(Enemy::random_spawn);
    EXPECT_EQ(global.difficulty, 255);
    EXPECT_FLOAT_EQ(global.spawn_rate, 0.2f * 1.015f * 1.015f);
}

TEST(Spawn, ManyEnemiesInOneStepEachRollTheirKindAndMonstersDoNotSeeEachOther) {
    Game game(7);
    owe_enemies(game, 400);
    game.run(Enemy::random_spawn);
    EXPECT_EQ(game.count_enemies(), 400u);
    // Two monsters in one run show that the check for an existing monster face does not see those
    // made in the same step. Rolls of 91 to 99 give a monster, so about 36 of 400 are expected.
    EXPECT_GE(enemies_of(game, true).size(), 2u);

    const std::size_t monsters = enemies_of(game, true).size();
    owe_enemies(game, 400);
    game.run(Enemy::random_spawn);
    EXPECT_EQ(game.count_enemies(), 800u);
    EXPECT_EQ(enemies_of(game, true).size(), monsters)
        << "a monster face exists, so only troll faces come";
}

TEST(Spawn, TrollFacesStartOutsideTheViewFacingThePlayer) {
    Game game(3);
    owe_enemies(game, 500);
    game.run(Enemy::random_spawn);
    const auto trolls = enemies_of(game, false);
    ASSERT_GT(trolls.size(), 400u);
    for (const engine::Entity troll : trolls) {
        const engine::Vec3 at = game.position(troll);
        // The offset along a side can be larger than the depth: 480 and 410 give a far axis of 480
        // and a near one of 410. That is why the near axis may also reach almost 500.
        const float near_axis = std::min(std::abs(at.x), std::abs(at.y));
        const float far_axis = std::max(std::abs(at.x), std::abs(at.y));
        EXPECT_GE(far_axis, 400.0f);
        EXPECT_LT(far_axis, 500.0f);
        EXPECT_GE(near_axis, 100.0f);
        EXPECT_LT(near_axis, 500.0f);
        EXPECT_FLOAT_EQ(at.z, 2.0f);
        const engine::Sprite& sprite = *game.world().get<engine::Sprite>(troll);
        EXPECT_FALSE(sprite.flip_x);
        EXPECT_EQ(sprite.flip_y, at.x > 0);
        EXPECT_EQ(sprite.image, game.images().troll_far);
        EXPECT_GT(picture_top(game, troll).dot(-at.normalize()), 0.999f);
        EXPECT_EQ(game.enemy(troll).hit_points, 3);
        EXPECT_EQ(game.enemy(troll).size, 64.0f);
    }
}

TEST(Spawn, ATrollFaceUsesTheDrawsInOrderKindSideSignOffsetDepth) {
    Game game(11);
    // The generator is copied before the run, so the test can repeat the same draws afterwards.
    engine::Rng expected = game.world().resource<engine::Rng>();
    owe_enemies(game, 1);
    game.run(Enemy::random_spawn);
    ASSERT_EQ(game.count_enemies(), 1u);

    const int roll = expected.uniform_int(0, 99);
    ASSERT_LT(roll, 91) << "pick a seed whose first roll is a troll face";
    const int side = expected.uniform_int(1, 4);
    const bool negative = expected.uniform_int(0, 1) == 1;
    // Only one of the two ranges is drawn. An extra draw here or in the spawner would shift all
    // the later ones.
    const float offset =
        negative ? expected.uniform_float(-500, -100) : expected.uniform_float(100, 500);
    const float depth = expected.uniform_float(400, 500);
    // Sides 1 and 2 put the depth on y, sides 3 and 4 on x, each pair with a plus and then a
    // minus. The drawn side starts at 1, so the index is one less.
    const engine::Vec3 by_side[] = {
        {offset, depth, 2}, {offset, -depth, 2}, {depth, offset, 2}, {-depth, offset, 2}};
    EXPECT_EQ(game.position(game.world().storage<Enemy>().entities()[0]), by_side[side - 1]);
}

TEST(Spawn, MonsterFacesCutACornerAndLogTheirPath) {
    Game game(5);
    owe_enemies(game, 600);
    game.run(Enemy::random_spawn);
    const auto monsters = enemies_of(game, true);
    ASSERT_GE(monsters.size(), 10u);
    for (const engine::Entity monster : monsters) {
        const engine::Vec3 start = game.position(monster);
        const engine::Vec3 target = game.enemy(monster).kind.target;
        EXPECT_FLOAT_EQ(start.z, 2.0f);
        EXPECT_FLOAT_EQ(target.z, 2.0f);
        // One point on x = ±420, the other on y = ±420, next to the same corner.
        const bool start_on_vertical = std::abs(start.x) == 420.0f;
        // Either end may be the start, so the two points are sorted by the line they lie on before
        // the corner is worked out.
        const engine::Vec3 on_vertical = start_on_vertical ? start : target;
        const engine::Vec3 on_horizontal = start_on_vertical ? target : start;
        EXPECT_EQ(std::abs(on_vertical.x), 420.0f);
        EXPECT_EQ(std::abs(on_horizontal.y), 420.0f);
        const engine::Vec3 corner{std::copysign(400.0f, on_vertical.x),
                                  std::copysign(400.0f, on_horizontal.y), 2};
        // The distances of the two points from the corner, measured along their lines, form the
        // legs of a right triangle whose long side is 450 to 500. The small margins allow for
        // rounding.
        const float legs = std::hypot(on_horizontal.x - corner.x, on_vertical.y - corner.y);
        EXPECT_GE(legs, 449.99f);
        EXPECT_LT(legs, 500.01f);
        // The path stays far from the turret.
        const engine::Vec3 path = (target - start).normalize();
        // The cross product with a unit direction is the distance of the line from the centre.
        // With equal legs and a long side of 500 the points are near (420, 46) and (46, 420),
        // which gives about 330.
        const float nearest = std::abs(start.x * path.y - start.y * path.x);
        EXPECT_GT(nearest, 320.0f);
        EXPECT_GT(picture_top(game, monster).dot(path), 0.999f);
        EXPECT_EQ(game.enemy(monster).hit_points, 2);
        EXPECT_EQ(game.world().get<engine::Sprite>(monster)->image, game.images().monster_main);
    }

    // The third and fourth groups are the bounds that the following b line is checked against.
    const std::regex a_line(R"(a = ([0-9.]+)  section = ([1-4]) \|  \[ ([0-9.]+) , ([0-9.]+) \])");
    const std::regex b_line(R"(b=  ([0-9.]+))");
    std::size_t a_lines = 0;
    std::size_t b_lines = 0;
    std::smatch match;
    float low = 0, high = 0;
    // The bounds are kept from the latest a line, so each b line has to come after its own. Lines
    // that match neither pattern are skipped.
    for (const std::string& line : game.log_lines()) {
        if (std::regex_match(line, match, a_line)) {
            ++a_lines;
            low = std::stof(match[3]);
            high = std::stof(match[4]);
        } else if (std::regex_match(line, match, b_line)) {
            ++b_lines;
            const float b = std::stof(match[1]);
            EXPECT_GE(b, low);
            EXPECT_LT(b, high + 1e-3f);
        }
    }
    EXPECT_EQ(a_lines, monsters.size());
    EXPECT_EQ(b_lines, monsters.size());
}

}  // namespace
