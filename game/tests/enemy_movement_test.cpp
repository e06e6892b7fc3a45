// Enemy movement, arrival at the turret, the jumpscare and the end of a game, and the pictures.
#include "gameplay_fixture.hpp"

namespace {

using gameplay::Game;

// The length of one fixed step in seconds. An enemy that cruises at 50 units per second covers
// about 0.83 units in it.
constexpr float dt = 1.0f / 60.0f;

/// Places a troll face `distance` units from the centre, on the positive x axis.
engine::Entity troll_at_distance(Game& game, float distance) {
    return game.place_troll(distance, 0);
}

// The limit is half of the troll's 64 plus 5, which makes 37, and the limit itself counts as an
// arrival.
struct ArrivalCase {
    float distance;
    bool arrives;
};
void PrintTo(const ArrivalCase& c, std::ostream* out) {
    *out << "distance " << c.distance;
}

class Arrival : public testing::TestWithParam<ArrivalCase> {};

// A troll at 37.01 moves to about 36.2 in this step, inside the limit, and is still alive with no
// health lost. The arrival is therefore judged by the position before the move.
TEST_P(Arrival, CountsAtHalfTheSizePlusFive) {
    Game game;
    const engine::Entity troll = troll_at_distance(game, GetParam().distance);
    game.run(Enemy::update_position);
    // An arrived troll is gone and has no position to read, so the two outcomes need separate
    // checks. A new game starts with 5 health, hence 4 after one arrival.
    if (GetParam().arrives) {
        EXPECT_FALSE(game.alive(troll));
        EXPECT_EQ(game.health().value, 4);
    } else {
        ASSERT_TRUE(game.alive(troll));
        EXPECT_LT(game.position(troll).x, GetParam().distance);
        EXPECT_NEAR(game.position(troll).distance({GetParam().distance, 0, 2}), 50 * dt, 1e-4);
        EXPECT_EQ(game.health().value, 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, Arrival,
                         testing::Values(ArrivalCase{37.0f, true}, ArrivalCase{37.01f, false},
                                         ArrivalCase{0.5f, true}));

// The sound is kept as a name because handles belong to a Game, and no Game exists yet when the
// parameter list is built.
struct HurtCase {
    std::int8_t health_before;
    const char* sound;  ///< field of Sounds by name
};
void PrintTo(const HurtCase& c, std::ostream* out) {
    *out << "health " << static_cast<int>(c.health_before);
}

// Any name other than the first two gives hurt_3, so a new sound needs its own line here.
engine::Handle<engine::Sound> hurt_sound(Game& game, std::string_view name) {
    if (name == "hurt_1") return game.sounds().hurt_1;
    if (name == "hurt_2") return game.sounds().hurt_2;
    return game.sounds().hurt_3;
}

class HurtSound : public testing::TestWithParam<HurtCase> {};

// The choice uses the health before it drops: 4 and more give hurt_1, 3 gives hurt_2 and 2 gives
// hurt_3. The troll at 20 is inside the arrival limit, so a single run is enough.
TEST_P(HurtSound, IsChosenByTheHealthBeforeTheLoss) {
    Game game;
    game.set_health(GetParam().health_before);
    troll_at_distance(game, 20);
    game.run(Enemy::update_position);
    const auto sounds = game.queued_sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].sound, hurt_sound(game, GetParam().sound));
    EXPECT_FLOAT_EQ(sounds[0].volume, 0.5f);
    EXPECT_EQ(sounds[0].mode, engine::PlaybackMode::Once);
    const int after = GetParam().health_before - 1;
    EXPECT_EQ(game.health().value, after);
    // The arrival itself writes the new number to the screen; the health system does not run in
    // this test.
    EXPECT_EQ(game.hud_text<HealthCount>().sections.at(0).value, std::to_string(after));
}

INSTANTIATE_TEST_SUITE_P(Healths, HurtSound,
                         testing::Values(HurtCase{8, "hurt_1"}, HurtCase{6, "hurt_1"},
                                         HurtCase{5, "hurt_1"}, HurtCase{4, "hurt_1"},
                                         HurtCase{3, "hurt_2"}, HurtCase{2, "hurt_3"}));

// The last point is not taken away. Value and text both stay at 1, and the end of the game is
// marked by the flag and its timer instead of by a health of zero.
TEST(Jumpscare, TheArrivalAtTheLastHealthPointStartsTheEnd) {
    Game game;
    game.set_health(1);
    const engine::Entity troll = troll_at_distance(game, 30);
    game.run(Enemy::update_position);

    EXPECT_FALSE(game.alive(troll));
    EXPECT_EQ(game.health().value, 1);
    EXPECT_EQ(game.hud_text<HealthCount>().sections.at(0).value, "1");
    // The filter on Jumpscare adds nothing to the result, so the four names are the entity and the
    // three viewed components.
    const auto [entity, sprite, transform, player] =
        *game.world()
             .view<engine::Sprite, engine::Transform, engine::AudioPlayer>()
             .with<Jumpscare>()
             .single();
    EXPECT_EQ(sprite.image, game.images().troll_jumpscare);
    // The picture sits at z = 5, above the enemies' 2.
    EXPECT_EQ(transform.translation, (engine::Vec3{0, 0, 5}));
    EXPECT_EQ(player.sound, game.sounds().troll_jumpscare);
    EXPECT_EQ(player.settings.mode, engine::PlaybackMode::Loop);
    EXPECT_FLOAT_EQ(player.settings.volume, 0.1f);
    const AppState& state = game.world().resource<AppState>();
    EXPECT_TRUE(state.game_over);
    EXPECT_EQ(state.end_timer.duration(), engine::Duration::from_millis(4000));
    EXPECT_FALSE(state.end_timer.finished());
}

// Both trolls arrive in the same run and each raises a jumpscare, so the first one does not block
// the second. In the next run the game is already over: the late troll is removed but adds no
// jumpscare, no sound and no loss of health.
TEST(Jumpscare, TwoArrivalsInOneStepBothRaiseOneAndLaterArrivalsChangeNothing) {
    Game game;
    game.set_health(1);
    troll_at_distance(game, 30);
    game.place_troll(0, -30);
    game.run(Enemy::update_position);
    EXPECT_EQ(game.world().view<Jumpscare>().count(), 2u);

    // The queue is emptied so that the later check sees only what the late arrival adds.
    game.clear_sounds();
    const engine::Entity late = troll_at_distance(game, 30);
    game.run(Enemy::update_position);
    EXPECT_FALSE(game.alive(late));
    EXPECT_EQ(game.world().view<Jumpscare>().count(), 2u);
    EXPECT_TRUE(game.queued_sounds().empty());
    EXPECT_EQ(game.health().value, 1);
}

TEST(EndOfGame, ReportsTheScoreAboutFourSecondsAfterTheJumpscareOnce) {
    Game game;
    // A period of a billion milliseconds, more than eleven days, keeps new enemies out of the
    // simulated seconds, so only the placed troll decides the outcome.
    game.global().spawn_timer =
        engine::Timer::from_millis(1'000'000'000, engine::TimerMode::Repeating);
    game.global().score = 42;
    game.set_health(1);
    troll_at_distance(game, 30);
    game.steps(1);
    ASSERT_TRUE(game.world().resource<AppState>().game_over);
    const std::uint64_t jumpscare_step = game.app().fixed_steps_run();

    // Five seconds are one more than the end timer needs, so a second report after the first would
    // show up in the list of calls.
    game.steps(5 * 60);
    EXPECT_TRUE(game.app().exit_requested());
    std::vector<engine::HeadlessPlatform::BridgeRecord> end_calls;
    // Achievement posts are left out because only the score and the end call, in that order, are
    // being checked.
    for (const auto& call : game.platform().bridge_calls())
        if (call.call != "postAchievement") end_calls.push_back(call);
    ASSERT_EQ(end_calls.size(), 2u);
    EXPECT_EQ(end_calls[0].call, "updateScore");
    EXPECT_EQ(end_calls[0].arg, 42u);
    EXPECT_EQ(end_calls[1].call, "endGame");
    // The steps are subtracted as integers before the conversion. Four seconds are 240 steps, and
    // two either way are allowed.
    EXPECT_NEAR(static_cast<double>(end_calls[0].step - jumpscare_step), 4 * 60, 2);
}

// There is no run-up: the first step already covers 50 / 60 of a unit. The expected direction
// includes z, since the enemy heads from z = 2 for the origin; for (300, 400) it is close to
// (-0.6, -0.8, -0.004).
TEST(Movement, ANewEnemyCruisesFromItsFirstStep) {
    Game game;
    const engine::Entity troll = game.place_troll(300, 400);
    game.run(Enemy::update_position);
    const Enemy& enemy = game.enemy(troll);
    EXPECT_EQ(enemy.speed, 50.0f);
    const engine::Vec3 expected_direction =
        (engine::Vec3{} - engine::Vec3{300, 400, 2}).normalize();
    EXPECT_NEAR(enemy.direction.x, expected_direction.x, 1e-6);
    EXPECT_NEAR(enemy.direction.y, expected_direction.y, 1e-6);
    EXPECT_NEAR(enemy.direction.z, expected_direction.z, 1e-6);
    EXPECT_NEAR(game.position(troll).distance({300, 400, 2}), 50 * dt, 1e-4);
}

// The way back starts after 20 or 21 steps, about half of the 42 steps that 700 ms last at this
// rate. The timer's length is therefore not the length of the drift.
TEST(Movement, AKnockBackDriftsTwentyOrTwentyOneStepsThenTheEnemyComesBack) {
    Game game;
    const engine::Entity troll = game.place_troll(200, 0);
    Enemy& enemy = game.enemy(troll);
    enemy.timer = engine::Timer::from_millis(700, engine::TimerMode::Once);
    enemy.hurt = true;
    enemy.speed = -300;
    // The direction points at the turret and the speed is negative, so the enemy moves towards +x.
    enemy.direction = engine::Vec3{-1, 0, 0};
    int drifting = 0;
    float last_speed = -300;
    // The cap of 40 ends the loop if the speed never turns positive, and the bounds below then
    // report it.
    for (int step = 0; step < 40 && game.enemy(troll).speed < 0; ++step) {
        game.run(Enemy::handle_timer);
        game.run(Enemy::update_position);
        if (game.enemy(troll).speed < 0) {
            // Each step divides the speed by 1.15, so -300 becomes about -260.9 and then -226.8.
            // The last speed is read back from the game, which keeps rounding errors from adding
            // up over the steps.
            EXPECT_FLOAT_EQ(game.enemy(troll).speed, last_speed / 1.15f);
            last_speed = game.enemy(troll).speed;
        }
        // This also counts the step in which the speed turns positive, since it stands outside the
        // condition.
        ++drifting;
    }
    EXPECT_GE(drifting, 20);
    EXPECT_LE(drifting, 21);
    EXPECT_GT(game.position(troll).x, 200.0f) << "pushed away from the turret";
    EXPECT_EQ(game.enemy(troll).speed, 50.0f);
    game.run(Enemy::handle_timer);
    EXPECT_FALSE(game.enemy(troll).hurt);
}

// Both start at the same point, and only the distance to the target differs: 1.5 is close enough
// to be removed, 2.5 is not. Comparing the whole log also shows that the second one writes
// nothing.
TEST(Movement, AMonsterFaceAtItsTargetIsRemovedWithALogLine) {
    Game game;
    const engine::Entity near = game.place_monster(400, 420, {401.5f, 420, 2});
    const engine::Entity far = game.place_monster(400, 420, {402.5f, 420, 2});
    game.run(Enemy::update_position);
    EXPECT_FALSE(game.alive(near));
    EXPECT_TRUE(game.alive(far));
    EXPECT_EQ(game.log_lines(), std::vector<std::string>{"despawn"});
}

struct PictureCase {
    const char* name;
    bool monster;
    float distance;
    bool hurt;
    std::int8_t health;
    const char* image;
};
void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.name;
}

// Names that are not listed end up as troll_close.
engine::Handle<engine::Image> image_named(Game& game, std::string_view name) {
    const Images& images = game.images();
    if (name == "monster_main") return images.monster_main;
    if (name == "monster_hurt") return images.monster_hurt;
    if (name == "troll_far") return images.troll_far;
    if (name == "troll_hurt") return images.troll_hurt;
    return images.troll_close;
}

class Picture : public testing::TestWithParam<PictureCase> {};

TEST_P(Picture, FollowsKindHurtAndAnger) {
    const PictureCase& c = GetParam();
    Game game;
    game.set_health(c.health);
    const engine::Entity enemy = c.monster ? game.place_monster(c.distance, 0, {0, 420, 2})
                                           : troll_at_distance(game, c.distance);
    game.enemy(enemy).hurt = c.hurt;
    game.run(Enemy::handle_by_name);
    EXPECT_EQ(game.world().get<engine::Sprite>(enemy)->image, image_named(game, c.image));
    // Only the picture system runs, so any change of position comes from the angry shake.
    const bool shaken = game.position(enemy) != engine::Vec3{c.distance, 0, 2};
    // Wrapping the name in a string_view compares the text; comparing the bare pointers would
    // compare addresses.
    EXPECT_EQ(shaken, std::string_view(c.image) == "troll_close");
}

// Anger needs a troll face, health 1 and a distance below 150, and it wins over the hurt picture.
// The rows at 149 and 150 fix the limit, and the monster row shows that its kind is never angry at
// the same health.
INSTANTIATE_TEST_SUITE_P(
    Cases, Picture,
    testing::Values(PictureCase{"Monster", true, 100, false, 1, "monster_main"},
                    PictureCase{"HurtMonster", true, 100, true, 1, "monster_hurt"},
                    PictureCase{"FarTroll", false, 300, false, 1, "troll_far"},
                    PictureCase{"HurtTroll", false, 300, true, 5, "troll_hurt"},
                    PictureCase{"AngryTroll", false, 149, false, 1, "troll_close"},
                    PictureCase{"AngryEvenWhileHurt", false, 100, true, 1, "troll_close"},
                    PictureCase{"NotAngryAt150", false, 150, false, 1, "troll_far"},
                    PictureCase{"NotAngryWithTwoHealth", false, 100, true, 2, "troll_hurt"}),
    gameplay::case_name);

// The troll at (90, 60) is about 108 units out, so it is angry at health 1.
TEST(Picture, AnAngryTrollIsPulledInwardAtSixtyWhileItShakesSideways) {
    Game game;
    game.set_health(1);
    const engine::Entity troll = game.place_troll(90, 60);
    const engine::Vec3 before = game.position(troll);
    const engine::Vec3 out = before.normalize();
    game.run(Enemy::handle_by_name);
    const engine::Vec3 moved = game.position(troll) - before;
    const engine::Vec2 radial{out.x, out.y};
    // A sideways move is at right angles to the radial and adds nothing to this product, which
    // leaves only the pull of 60 / 60 = 1 unit. The squared length corrects for the radial being
    // slightly shorter than one, as z took part in the normalising.
    EXPECT_NEAR(moved.xy().dot(radial), -60 * dt * radial.length_squared(), 1e-3);
    // The cross product is the sideways part; it would be zero for a purely radial move.
    EXPECT_GT(std::abs(moved.x * radial.y - moved.y * radial.x), 0.0f) << "a sideways shake";
}

TEST(HandleTimer, ClearsHurtWhenTheKnockBackTimerHasFinished) {
    Game game;
    const engine::Entity troll = troll_at_distance(game, 300);
    game.enemy(troll).hurt = true;
    // 30 ms lie between one step (16.7 ms) and two (33.3 ms), so the flag must survive the first
    // run and be cleared in the second.
    game.enemy(troll).timer = engine::Timer::from_millis(30, engine::TimerMode::Once);
    game.run(Enemy::handle_timer);
    EXPECT_TRUE(game.enemy(troll).hurt);
    game.run(Enemy::handle_timer);
    EXPECT_FALSE(game.enemy(troll).hurt);
}

}  // namespace
