// Bullets against enemies: wounds, kills, heals, kill counters and their achievements, rifle-mode
// charge, and the colour of the health count.
#include <random>

#include "gameplay_fixture.hpp"

namespace {

using gameplay::Game;

/// Shoots `enemy`, left with its last hit point, with one bullet on its centre.
void kill_with_one_bullet(Game& game, engine::Entity enemy) {
    // Setting the count to one first makes the next bullet a kill for either kind, with no wounds
    // before it, so the score rises by the kill points alone: 3 for a troll face, 5 for a monster
    // face.
    game.enemy(enemy).hit_points = 1;
    // The position is read at the moment of the shot, so the bullet is at distance zero in the
    // plane and must hit, wherever the caller put the enemy.
    const engine::Vec3 at = game.position(enemy);
    game.place_bullet(at.x, at.y);
    game.run(Enemy::handle_collision);
}

// The target only gives the monster face somewhere to go. The tests that use this helper run the
// collision and health systems, not movement, so the monster stays at (x, 0) between shots.
engine::Entity place_monster_at(Game& game, float x) {
    return game.place_monster(x, 0, {0, 420, 2});
}

// The limit of 42.5 is half the enemy's size plus half the bullet's. A troll face is 64 across,
// which gives 32 and leaves 10.5 for the bullet.
struct HitDistanceCase {
    float distance;
    bool hits;
};
void PrintTo(const HitDistanceCase& c, std::ostream* out) {
    *out << "distance " << c.distance;
}

class HitDistance : public testing::TestWithParam<HitDistanceCase> {};

// The bullet sits to the left of the troll at the same height, so the gap in x is the whole
// distance: 42.5 puts it at x = 157.5 and still hits, because the limit itself counts as a hit,
// while 42.51 misses.
TEST_P(HitDistance, IsAtMostHalfOfBothSizes) {
    Game game;
    const engine::Entity troll = game.place_troll(200, 100);
    const engine::Entity bullet = game.place_bullet(200 - GetParam().distance, 100);
    game.run(Enemy::handle_collision);
    EXPECT_EQ(!game.alive(bullet), GetParam().hits);
    // One hit only wounds a fresh troll (3 to 2), so the enemy is still there to be read in both
    // outcomes.
    EXPECT_EQ(game.enemy(troll).hit_points, GetParam().hits ? 2 : 3);
}

INSTANTIATE_TEST_SUITE_P(Distances, HitDistance,
                         testing::Values(HitDistanceCase{42.5f, true},
                                         HitDistanceCase{42.51f, false},
                                         HitDistanceCase{0.0f, true}));

// The bullet at (180, -10) is about 22.4 units from the troll, well inside the limit. It lies
// below and to the left, so it pushes along (20, 10), while the turret pushes along +x only. The
// rise in y can therefore come from the bullet alone.
TEST(Wound, CostsAHitPointScoresOneAndKnocksTheEnemyBack) {
    Game game;
    const engine::Entity troll = game.place_troll(200, 0);
    game.place_bullet(180, -10);
    game.run(Enemy::handle_collision);
    const Enemy& enemy = game.enemy(troll);
    EXPECT_EQ(enemy.hit_points, 2);
    EXPECT_EQ(game.global().score, 1u);
    // A wound changes the score but leaves the text on the screen alone. The stored score is 1
    // here while the number section still reads 0.
    EXPECT_EQ(game.hud_text<GlobalScoreText>().sections.at(1).value, "0")
        << "shown at the next kill";
    EXPECT_TRUE(enemy.hurt);
    // The knock-back is a negative speed along a direction that still points inward. Changing the
    // sign of only one of the two would send a wounded enemy towards the turret.
    EXPECT_EQ(enemy.speed, -300.0f);
    EXPECT_EQ(enemy.timer.duration(), engine::Duration::from_millis(700));
    // Moving with the negative speed: away from the turret and away from the bullet.
    const engine::Vec3 push = enemy.direction * -1.0f;
    EXPECT_GT(push.x, 0.0f);
    EXPECT_GT(push.y, 0.0f);
    // The direction must have length one, or the speed would no longer be the real number of units
    // per second.
    EXPECT_NEAR(enemy.direction.length(), 1.0f, 1e-6);
    const auto sounds = game.queued_sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].sound, game.sounds().troll_hurt_1);
    EXPECT_FLOAT_EQ(sounds[0].volume, 1.0f);
}

// Here the vector from bullet to enemy is zero in the plane, and dividing such a vector by its own
// length gives NaN, which would then spread into the enemy's position. The push has to come from
// the turret side alone.
TEST(Wound, ABulletOnTheEnemysCentrePushesItStraightOut) {
    Game game;
    const engine::Entity troll = game.place_troll(200, 0);
    game.place_bullet(200, 0);
    game.run(Enemy::handle_collision);
    const engine::Vec3 direction = game.enemy(troll).direction;
    EXPECT_TRUE(std::isfinite(direction.x) && std::isfinite(direction.y) &&
                std::isfinite(direction.z));
    // The stored direction points inward, so with the negative speed the enemy moves towards +x.
    // The bound of -0.99 instead of -1 leaves room for a small part in z.
    EXPECT_LT(direction.x, -0.99f);
}

// The score is the sum over the whole fight, not just the kill. A troll face gives two wounds and
// a kill, 1 + 1 + 3 = 5; a monster face gives one wound and a kill, 1 + 5 = 6.
struct KillCountCase {
    const char* name;
    bool monster;
    std::int8_t hit_points_total;
    std::uint32_t score;
};
void PrintTo(const KillCountCase& c, std::ostream* out) {
    *out << c.name;
}

class Kill : public testing::TestWithParam<KillCountCase> {};

TEST_P(Kill, TakesAllHitPointsAndScoresTheKind) {
    const KillCountCase& c = GetParam();
    Game game;
    const engine::Entity enemy = c.monster ? place_monster_at(game, 200) : game.place_troll(200, 0);
    // Checking that the enemy is alive before each bullet proves that it does not die early. Only
    // the collision system runs, so the knock-back never moves it and every bullet at x = 190 is
    // 10 units away.
    for (int hit = 0; hit < c.hit_points_total; ++hit) {
        ASSERT_TRUE(game.alive(enemy));
        game.place_bullet(190, 0);
        game.run(Enemy::handle_collision);
    }
    EXPECT_FALSE(game.alive(enemy));
    EXPECT_EQ(game.global().score, c.score);
    // The kill refreshes the text with the full score, including the wound points that were not
    // shown when they were earned.
    EXPECT_EQ(game.hud_text<GlobalScoreText>().sections.at(1).value, std::to_string(c.score));
    const auto sounds = game.queued_sounds();
    ASSERT_FALSE(sounds.empty());
    // The earlier wounds queue sounds of their own, so only the last entry belongs to the kill.
    EXPECT_EQ(sounds.back().sound,
              c.monster ? game.sounds().monster_death : game.sounds().troll_hurt_2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Kill,
                         testing::Values(KillCountCase{"TrollFaceTakesThree", false, 3, 5},
                                         KillCountCase{"MonsterFaceTakesTwo", true, 2, 6}),
                         gameplay::case_name);

// A wound gives no protection for the rest of the step: both bullets are 10 units away, both are
// used up, and the troll goes from 3 to 1 for two points.
TEST(SameStep, TwoBulletsOnAFreshTrollBothWound) {
    Game game;
    const engine::Entity troll = game.place_troll(200, 0);
    game.place_bullet(190, 0);
    game.place_bullet(210, 0);
    game.run(Enemy::handle_collision);
    EXPECT_EQ(game.enemy(troll).hit_points, 1);
    EXPECT_EQ(game.count_bullets(), 0u);
    EXPECT_EQ(game.global().score, 2u);
}

// All three bullets are 10 units from the centre, so only the troll's death can spare the third. A
// dead enemy must stop taking bullets within the same run, and bullets count in the order in which
// they were placed.
TEST(SameStep, TheSecondBulletKillsAWoundedTrollAndTheThirdFliesOn) {
    Game game;
    const engine::Entity troll = game.place_troll(200, 0);
    game.enemy(troll).hit_points = 2;
    game.place_bullet(190, 0);
    game.place_bullet(210, 0);
    const engine::Entity third = game.place_bullet(200, 10);
    game.run(Enemy::handle_collision);
    EXPECT_FALSE(game.alive(troll));
    EXPECT_TRUE(game.alive(third));
    EXPECT_EQ(game.count_bullets(), 1u);
}

// The bullet at 215 is 15 units from both trolls. Once used on the first it must not be tested
// against the second, even though it is still in range.
TEST(SameStep, ABulletTouchingTwoEnemiesHitsOnlyTheFirstInOrder) {
    Game game;
    const engine::Entity first = game.place_troll(200, 0);
    const engine::Entity second = game.place_troll(230, 0);
    game.place_bullet(215, 0);
    game.run(Enemy::handle_collision);
    EXPECT_EQ(game.enemy(first).hit_points, 2);
    EXPECT_EQ(game.enemy(second).hit_points, 3);
}

/// What the hit rule gives when every enemy is tested against every bullet, both in the engine's
/// order.
struct Outcome {
    // Entries match the input enemies by index. A count ends at zero for a killed enemy and does
    // not go below, because the loop stops at the kill.
    std::vector<int> hit_points;
    std::vector<bool> bullet_used;
};
// The hit points are taken by value because the function counts them down, and the caller's list
// has to stay as it was.
Outcome every_pair_in_order(const std::vector<engine::Vec3>& enemies, std::vector<int> hit_points,
                            const std::vector<engine::Vec3>& bullets) {
    Outcome outcome{std::move(hit_points), std::vector<bool>(bullets.size(), false)};
    for (std::size_t e = 0; e < enemies.size(); ++e) {
        for (std::size_t b = 0; b < bullets.size(); ++b) {
            // Only x and y count, so a difference in z between bullets and enemies does not
            // matter. The comparison includes the limit, like the rule under test.
            if (outcome.bullet_used[b] || !(enemies[e].xy().distance(bullets[b].xy()) <= 42.5f))
                continue;
            outcome.bullet_used[b] = true;
            // The decrement returns the old value, so the test is true when a count of 1 falls to
            // 0. Without the break the dead enemy would go on using up bullets.
            if (outcome.hit_points[e]-- == 1) break;
        }
    }
    return outcome;
}

TEST(SameStep, ACrowdOfEnemiesAndBulletsGetsTheOutcomeOfTestingEveryPairInOrder) {
    // Fixed seeds repeat the same crowd on each run of one build, and the seed in the failure
    // messages tells which crowd to look at.
    for (const unsigned seed : {1u, 2u, 3u}) {
        Game game;
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> place(-300, 300);
        std::uniform_int_distribution<int> points(1, 3);
        std::vector<engine::Entity> enemy_entities;
        std::vector<engine::Vec3> enemies;
        std::vector<int> hit_points;
        for (int i = 0; i < 400; ++i) {
            const float x = place(random);
            const float y = place(random);
            if (std::hypot(x, y) < 60) continue;  // keep the jumpscare and arrivals out of it
            enemy_entities.push_back(game.place_troll(x, y));
            game.enemy(enemy_entities.back()).hit_points =
                static_cast<std::uint8_t>(points(random));
            // Positions and hit points are read back from the game, so the reference works on
            // exactly the values that the system will see.
            enemies.push_back(game.position(enemy_entities.back()));
            hit_points.push_back(game.enemy(enemy_entities.back()).hit_points);
        }
        std::vector<engine::Entity> bullet_entities;
        std::vector<engine::Vec3> bullets;
        for (int i = 0; i < 200; ++i) {
            bullet_entities.push_back(game.place_bullet(place(random), place(random)));
            bullets.push_back(game.position(bullet_entities.back()));
        }
        // The reference has to be worked out from the lists gathered before the run, since the run
        // removes bullets and enemies and changes hit points.
        const Outcome expected = every_pair_in_order(enemies, hit_points, bullets);

        game.run(Enemy::handle_collision);

        for (std::size_t b = 0; b < bullets.size(); ++b)
            EXPECT_EQ(!game.alive(bullet_entities[b]), expected.bullet_used[b])
                << "seed " << seed << " bullet " << b;
        for (std::size_t e = 0; e < enemies.size(); ++e) {
            // The dead are checked by their absence, because a removed enemy has no hit points
            // left to read.
            if (expected.hit_points[e] <= 0)
                EXPECT_FALSE(game.alive(enemy_entities[e])) << "seed " << seed << " enemy " << e;
            else
                EXPECT_EQ(game.enemy(enemy_entities[e]).hit_points, expected.hit_points[e])
                    << "seed " << seed;
        }
    }
}

// The expected value is the smaller of before + 2 and 8, so 5 gives 7 but 7 gives 8, not 9. A full
// 8 stays at 8.
struct HealCase {
    std::int8_t before;
    std::int8_t after;
    engine::Color colour;
};
void PrintTo(const HealCase& c, std::ostream* out) {
    *out << "health " << static_cast<int>(c.before);
}

class Heal : public testing::TestWithParam<HealCase> {};

TEST_P(Heal, AMonsterKillHealsTwoUpToEight) {
    Game game;
    game.set_health(GetParam().before);
    kill_with_one_bullet(game, place_monster_at(game, 200));
    // The kill changes the health value in the collision system, and this system gives the count
    // its colour, so it has to run after the kill for the new value to be judged.
    game.run(Enemy::update_health);
    EXPECT_EQ(game.health().value, GetParam().after);
    const engine::TextSection& shown = game.hud_text<HealthCount>().sections.at(0);
    EXPECT_EQ(shown.value, std::to_string(GetParam().after));
    EXPECT_EQ(shown.color, GetParam().colour);
    EXPECT_EQ(game.global().monster_kills, 1u);
}

const engine::Color white = engine::Color::rgb(1, 1, 1);
const engine::Color green = engine::Color::rgb(0, 1, 0);
INSTANTIATE_TEST_SUITE_P(Healths, Heal,
                         testing::Values(HealCase{1, 3, white}, HealCase{5, 7, white},
                                         HealCase{6, 8, green}, HealCase{7, 8, green},
                                         HealCase{8, 8, green}));

struct HealthColourCase {
    std::int8_t health;
    engine::Color colour;
};
void PrintTo(const HealthColourCase& c, std::ostream* out) {
    *out << "health " << static_cast<int>(c.health);
}

class HealthColour : public testing::TestWithParam<HealthColourCase> {};

// No kill happens here, so the colour depends on the current value alone. The case at 2 lies right
// next to the red one; white just below green is covered by the heal from 5 to 7.
TEST_P(HealthColour, IsRedAtOneGreenAtEightWhiteOtherwise) {
    Game game;
    game.set_health(GetParam().health);
    game.run(Enemy::update_health);
    EXPECT_EQ(game.hud_text<HealthCount>().sections.at(0).color, GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(Healths, HealthColour,
                         testing::Values(HealthColourCase{1, engine::Color::rgb(1.0f, 0.2f, 0.2f)},
                                         HealthColourCase{2, white}, HealthColourCase{5, white},
                                         HealthColourCase{8, green}));

// Counting, instead of looking for the first match, lets a test tell one post from a repeated one.
// The list is kept in a local so that both iterators belong to the same container.
std::ptrdiff_t times_posted(Game& game, std::uint32_t id) {
    const auto posted = game.achievements_posted();
    return std::count(posted.begin(), posted.end(), id);
}

/// Kills a troll face at (x, 0) with one bullet.
void kill_troll(Game& game, float x = 200) {
    const engine::Entity troll = game.place_troll(x, 0);
    kill_with_one_bullet(game, troll);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_FALSE(game.alive(troll));
}

// A troll face is angry when the health is 1 and it is closer than 150. The three kills meet both
// conditions, then miss on distance, then miss on health, and each one raises exactly one of the
// two counters.
TEST(KillCounters, AnAngryKillCountsOnlyTowardsAngryKills) {
    Game game;
    game.set_health(1);
    kill_troll(game, 100);
    EXPECT_EQ(game.global().angry_troll_kills, 1u);
    EXPECT_EQ(game.global().troll_kills, 0u);
    kill_troll(game, 150);  // not within the angry radius
    EXPECT_EQ(game.global().troll_kills, 1u);
    game.set_health(2);
    kill_troll(game, 100);
    EXPECT_EQ(game.global().troll_kills, 2u);
    EXPECT_EQ(game.global().angry_troll_kills, 1u);
}

struct AchievementCase {
    const char* name;
    // A pointer to member lets one test body set and read whichever counter the row names.
    std::uint32_t Global::*counter;
    std::uint32_t threshold;
    std::uint32_t achievement;
    bool monster;
    std::int8_t health;
    float distance;
};
void PrintTo(const AchievementCase& c, std::ostream* out) {
    *out << c.name;
}

class CounterAchievement : public testing::TestWithParam<AchievementCase> {};

TEST_P(CounterAchievement, IsPostedWhenTheCounterReachesItsThresholdOnly) {
    const AchievementCase& c = GetParam();
    Game game;
    game.set_health(c.health);
    // Starting one short lets the first kill reach the threshold and the second go past it. For 30
    // the counter runs 29, 30, 31 and the achievement is posted at 30 only, so a rule of "at
    // least" would post twice and fail.
    game.global().*c.counter = c.threshold - 1;
    for (int kill = 0; kill < 2; ++kill) {
        kill_with_one_bullet(
            game, c.monster ? place_monster_at(game, c.distance) : game.place_troll(c.distance, 0));
        // A monster kill heals two points, so the health is put back to give the second kill the
        // same start as the first.
        if (c.monster) game.set_health(c.health);
    }
    EXPECT_EQ(game.global().*c.counter, c.threshold + 1);
    EXPECT_EQ(times_posted(game, c.achievement), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Counters, CounterAchievement,
    testing::Values(AchievementCase{"TrollKills", &Global::troll_kills, 30, 2, false, 5, 200},
                    AchievementCase{"MonsterKills", &Global::monster_kills, 10, 3, true, 5, 200},
                    AchievementCase{"AngryTrollKills", &Global::angry_troll_kills, 10, 4, false, 1,
                                    100}),
    gameplay::case_name);

// The counts are signed because a kill in rifle mode takes one away, which brings 0 down to -1.
struct ChargeCase {
    const char* name;
    bool riffle_mode;
    std::int8_t before;
    std::int8_t after;
    const char* shown;
};
void PrintTo(const ChargeCase& c, std::ostream* out) {
    *out << c.name;
}

class RiffleCharge : public testing::TestWithParam<ChargeCase> {};

TEST_P(RiffleCharge, CountsKillsUpToTwoOutsideRifleMode) {
    const ChargeCase& c = GetParam();
    Game game;
    game.player().riffle_mode = c.riffle_mode;
    game.player().riffle_kills = c.before;
    // The marker text shows whether the kill wrote to the screen at all. At two charges a rewrite
    // would show "2" again and could not otherwise be told from no write.
    game.hud_text<RiffleModeDisabled>().sections.at(1).value = "untouched";
    kill_troll(game);
    EXPECT_EQ(game.player().riffle_kills, c.after);
    EXPECT_EQ(game.hud_text<RiffleModeDisabled>().sections.at(1).value, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, RiffleCharge,
                         testing::Values(ChargeCase{"FirstKill", false, 0, 1, "1"},
                                         ChargeCase{"SecondKill", false, 1, 2, "2"},
                                         ChargeCase{"StaysAtTwo", false, 2, 2, "untouched"},
                                         ChargeCase{"RifleModeOn", true, 0, -1, "untouched"}),
                         gameplay::case_name);

// The scores reached by kills are 300, 303 and 310, and only the first two post. In the second
// game three wounds lead from 299 to 302 without a post, and the kill at 305 then posts once.
TEST(Score, KillWindowsPostAtEveryKillInsideAndWoundsCanCarryAcross) {
    Game game;
    game.global().score = 297;
    kill_troll(game);  // 300
    kill_troll(game);  // 303
    game.global().score = 305;
    kill_with_one_bullet(game, place_monster_at(game, 200));  // 310
    EXPECT_EQ(game.global().score, 310u);
    EXPECT_EQ(times_posted(game, 5), 2);

    Game wounds;
    wounds.global().score = 299;
    const engine::Entity troll = wounds.place_troll(200, 0);
    for (int hit = 0; hit < 2; ++hit) {
        wounds.place_bullet(200, 0);
        wounds.run(Enemy::handle_collision);
    }
    // The second troll is 400 units from the first, so its bullet cannot touch the first one,
    // which has a single hit point left for the final shot.
    const engine::Entity other = wounds.place_troll(-200, 0);
    wounds.place_bullet(-200, 0);
    wounds.run(Enemy::handle_collision);  // 302 by wounds alone
    EXPECT_EQ(wounds.global().score, 302u);
    EXPECT_EQ(times_posted(wounds, 5), 0);
    wounds.place_bullet(200, 0);
    wounds.run(Enemy::handle_collision);  // kill: 305
    EXPECT_FALSE(wounds.alive(troll));
    EXPECT_TRUE(wounds.alive(other));
    EXPECT_EQ(times_posted(wounds, 5), 1);
}

// The flag is set by hand, without a jumpscare. The score of 5 is the monster kill alone, because
// the helper skips the wound, and the health goes from 1 to 3 as in normal play.
TEST(EndSequence, KillsStillCountScoreAndHeal) {
    Game game;
    game.world().resource<AppState>().game_over = true;
    game.set_health(1);
    kill_with_one_bullet(game, place_monster_at(game, 200));
    EXPECT_EQ(game.global().score, 5u);
    EXPECT_EQ(game.health().value, 3);
}

// The bullet lies on the troll's centre, so with a player present it would be used up and leave 2
// hit points. Removing the player is the only reason for the miss.
TEST(Collision, NothingIsHitWithoutExactlyOnePlayer) {
    Game game;
    game.world().despawn(game.player_entity());
    const engine::Entity troll = game.place_troll(200, 0);
    const engine::Entity bullet = game.place_bullet(200, 0);
    game.run(Enemy::handle_collision);
    EXPECT_TRUE(game.alive(bullet));
    EXPECT_EQ(game.enemy(troll).hit_points, 3);
}

}  // namespace
