// The turret's keys, its coasting and recoil, reloads and rifle mode, on the real scene.
#include <numbers>
#include <optional>

#include "gameplay_fixture.hpp"

namespace {

using engine::Duration;
using engine::Key;
using engine::Timer;
using engine::TimerMode;
using gameplay::Game;

constexpr float pi = std::numbers::pi_v<float>;
// One fixed step in seconds. The fixture gives systems this same delta, so a turn speed times dt
// is the heading change expected from one run.
constexpr float dt = 1.0f / 60.0f;

// A zero-length timer ticked by no time at all: finished at once, so a test can put the player
// past a wait without running any steps.
Timer finished_timer() {
    Timer timer = Timer::from_millis(0, TimerMode::Once);
    timer.tick({});
    return timer;
}
Timer running_timer(std::int64_t millis, int elapsed_millis = 0) {
    Timer timer = Timer::from_millis(millis, TimerMode::Once);
    timer.tick(Duration::from_millis(elapsed_millis));
    return timer;
}

enum class Heard { Nothing, Empty, Reload, Shot };

// The player before and after one run of input_check. The expected count is the one right after
// that run, so a reload that has just begun still shows the old one: 5 rounds stay 5 until
// update_timer ends the reload.
struct InputCase {
    const char* name;
    PlayerState state;
    bool timer_running;
    std::int8_t bullets;
    bool riffle_mode;
    // `pressed` keys go down in the frame under test, `held` ones in an earlier frame. Outside
    // rifle mode that decides whether Space fires.
    std::vector<Key> pressed;
    std::vector<Key> held;
    PlayerState expected_state;
    std::int8_t expected_bullets;
    Heard expected_sound;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages in
// place of the struct's raw bytes.
void PrintTo(const InputCase& c, std::ostream* out) {
    *out << c.name;
}

class ReloadAndFire : public testing::TestWithParam<InputCase> {};

TEST_P(ReloadAndFire, FollowsTheKeysAndTheActionInProgress) {
    const InputCase& c = GetParam();
    Game game;
    Player& player = game.player();
    player.state = c.state;
    player.timer = c.timer_running ? running_timer(1000) : finished_timer();
    // The cooldown is over in every case, so a refused shot comes from the state, its timer or the
    // way the key is down.
    player.shoot_timer = finished_timer();
    player.bullets = c.bullets;
    player.riffle_mode = c.riffle_mode;
    // Held keys come first because end_frame acts on the whole keyboard: called after the loop
    // below, it would turn the new presses into held keys too.
    for (const Key key : c.held) {
        game.keys().press(key);
        game.keys().end_frame();  // held since an earlier frame, not pressed now
    }
    for (const Key key : c.pressed) game.keys().press(key);

    // Only the key handling runs, so no separate timer, coast or recoil system has a part in what
    // is checked below.
    game.run(Player::input_check);

    EXPECT_EQ(game.player().state, c.expected_state);
    EXPECT_EQ(game.player().bullets, c.expected_bullets);
    const auto sounds = game.queued_sounds();
    switch (c.expected_sound) {
        case Heard::Nothing:
            EXPECT_TRUE(sounds.empty());
            break;
        case Heard::Empty:
            ASSERT_EQ(sounds.size(), 1u);
            EXPECT_EQ(sounds[0].sound, game.sounds().empty);
            EXPECT_FLOAT_EQ(sounds[0].volume, 2.0f);
            break;
        case Heard::Reload:
            ASSERT_EQ(sounds.size(), 1u);
            EXPECT_EQ(sounds[0].sound, game.sounds().reload);
            EXPECT_FLOAT_EQ(sounds[0].volume, 0.5f);
            EXPECT_EQ(game.player_sprite().image, game.images().reload);
            EXPECT_EQ(game.player().timer.duration(), Duration::from_millis(1000));
            break;
        case Heard::Shot:
            ASSERT_EQ(sounds.size(), 1u);
            EXPECT_EQ(sounds[0].sound, game.sounds().gun_shoot);
            EXPECT_FLOAT_EQ(sounds[0].volume, 0.3f);
            EXPECT_EQ(game.count_bullets(), 1u);
            break;
    }
    if (c.expected_sound != Heard::Shot) {
        EXPECT_EQ(game.count_bullets(), 0u);
    }
    // Holds for the cases that begin in PS::Reloading as well: they set the state by hand, which
    // leaves the sprite's picture as the game started it.
    if (c.expected_sound != Heard::Reload) {
        EXPECT_EQ(game.player_sprite().image, game.images().player);
    }
}

using PS = PlayerState;
// Whether a running timer blocks a key depends on the state. With 5 rounds left KeyR is ignored
// while Reloading or Shooting, but cuts into Turning and starts a reload. Space is similar: 12
// rounds stay 12 during a reload and become 11 out of a coast. With 0 rounds Space starts a reload
// instead of a shot.
INSTANTIATE_TEST_SUITE_P(Cases, ReloadAndFire,
                         testing::Values(InputCase{"KeyRWithAFullMagazineOnlyClicks",
                                                   PS::Idle,
                                                   false,
                                                   20,
                                                   true,
                                                   {Key::KeyR},
                                                   {},
                                                   PS::Idle,
                                                   20,
                                                   Heard::Empty},
                                         InputCase{"KeyRStartsAReload",
                                                   PS::Idle,
                                                   false,
                                                   5,
                                                   true,
                                                   {Key::KeyR},
                                                   {},
                                                   PS::Reloading,
                                                   5,
                                                   Heard::Reload},
                                         InputCase{"KeyRDuringAReloadIsIgnored",
                                                   PS::Reloading,
                                                   true,
                                                   5,
                                                   true,
                                                   {Key::KeyR},
                                                   {},
                                                   PS::Reloading,
                                                   5,
                                                   Heard::Nothing},
                                         InputCase{"KeyRWaitsForTheShotsRecovery",
                                                   PS::Shooting,
                                                   true,
                                                   5,
                                                   true,
                                                   {Key::KeyR},
                                                   {},
                                                   PS::Shooting,
                                                   5,
                                                   Heard::Nothing},
                                         InputCase{"KeyRInterruptsACoast",
                                                   PS::Turning,
                                                   true,
                                                   5,
                                                   true,
                                                   {Key::KeyR},
                                                   {},
                                                   PS::Reloading,
                                                   5,
                                                   Heard::Reload},
                                         InputCase{"SpaceWithAnEmptyMagazineReloads",
                                                   PS::Idle,
                                                   false,
                                                   0,
                                                   true,
                                                   {Key::Space},
                                                   {},
                                                   PS::Reloading,
                                                   0,
                                                   Heard::Reload},
                                         InputCase{"HeldSpaceFiresInRifleMode",
                                                   PS::Idle,
                                                   false,
                                                   20,
                                                   true,
                                                   {},
                                                   {Key::Space},
                                                   PS::Shooting,
                                                   19,
                                                   Heard::Shot},
                                         InputCase{"HeldSpaceDoesNotFireOutsideRifleMode",
                                                   PS::Idle,
                                                   false,
                                                   20,
                                                   false,
                                                   {},
                                                   {Key::Space},
                                                   PS::Idle,
                                                   20,
                                                   Heard::Nothing},
                                         InputCase{"PressedSpaceFiresOutsideRifleMode",
                                                   PS::Idle,
                                                   false,
                                                   20,
                                                   false,
                                                   {Key::Space},
                                                   {},
                                                   PS::Shooting,
                                                   19,
                                                   Heard::Shot},
                                         InputCase{"NoShotDuringAReload",
                                                   PS::Reloading,
                                                   true,
                                                   12,
                                                   true,
                                                   {Key::Space},
                                                   {},
                                                   PS::Reloading,
                                                   12,
                                                   Heard::Nothing},
                                         InputCase{"ACoastDoesNotHoldTheTrigger",
                                                   PS::Turning,
                                                   true,
                                                   12,
                                                   true,
                                                   {Key::Space},
                                                   {},
                                                   PS::Shooting,
                                                   11,
                                                   Heard::Shot}),
                         gameplay::case_name);

// 10 ms of the cooldown are left, less than one step of about 16.7 ms. The shot is still refused,
// so input_check has to judge the timer as it stands, without first adding the step's delta.
TEST(Fire, WaitsForTheCooldown) {
    Game game;
    game.player().shoot_timer = running_timer(400, 390);
    game.keys().press(Key::Space);
    game.run(Player::input_check);
    EXPECT_EQ(game.player().bullets, 20);
    EXPECT_EQ(game.count_bullets(), 0u);
}

// A shot sets two timers. `recovery_ms` is the length of Player::timer, which goes with the
// Shooting state and holds back turns and reloads; `cooldown_ms` is that of shoot_timer, which
// holds back the next shot.
struct FireKindCase {
    const char* name;
    bool riffle_mode;
    Key shift;
    std::int64_t recovery_ms;
    std::int64_t cooldown_ms;
    bool fast_fire_used;
};
void PrintTo(const FireKindCase& c, std::ostream* out) {
    *out << c.name;
}

class FireKind : public testing::TestWithParam<FireKindCase> {};

TEST_P(FireKind, SetsTheTimersAndTheFastFireFlag) {
    const FireKindCase& c = GetParam();
    Game game;
    game.player().shoot_timer = finished_timer();
    game.player().riffle_mode = c.riffle_mode;
    game.keys().press(Key::Space);
    game.keys().press(c.shift);
    game.run(Player::input_check);
    const Player& player = game.player();
    EXPECT_EQ(player.state, PlayerState::Shooting);
    EXPECT_EQ(player.timer.duration(), Duration::from_millis(c.recovery_ms));
    EXPECT_EQ(player.shoot_timer.duration(), Duration::from_millis(c.cooldown_ms));
    // The same starting speed for every kind, about 1.75 rad/s. handle_state turns it into the
    // recoil, and the range of the kick is chosen there.
    EXPECT_FLOAT_EQ(player.rotation_speed, 5 * pi / 9);
    EXPECT_EQ(player.fast_fire_used, c.fast_fire_used);
}

// Fast fire needs both ShiftLeft and rifle mode: 50 and 150 ms in place of 250 and 400. The flag
// follows ShiftLeft alone, so a shot outside rifle mode has normal timers yet marks fast fire as
// used, which counts at a later reload.
INSTANTIATE_TEST_SUITE_P(
    Cases, FireKind,
    testing::Values(FireKindCase{"FastInRifleMode", true, Key::ShiftLeft, 50, 150, true},
                    FireKindCase{"ShiftOutsideRifleModeIsNormalButCounts", false, Key::ShiftLeft,
                                 250, 400, true},
                    FireKindCase{"RightShiftIsNoShift", true, Key::ShiftRight, 250, 400, false}),
    gameplay::case_name);

TEST(Fire, TheLastShotDimsTheCountAndEachShotLogs) {
    Game game;
    game.player().shoot_timer = finished_timer();
    game.player().bullets = 1;
    game.keys().press(Key::Space);
    game.run(Player::input_check);
    const engine::TextSection& shots = game.hud_text<BulletCount>().sections.at(2);
    EXPECT_EQ(shots.value, "0");
    EXPECT_FLOAT_EQ(shots.color.a, 0.5f);
    // Comparing the whole list also shows that start-up logged nothing and that one shot adds
    // exactly one line.
    EXPECT_EQ(game.log_lines(), std::vector<std::string>{"reloading"});
}

struct TurnCase {
    const char* name;
    std::vector<Key> held;
    PlayerState state;
    std::optional<int> elapsed_millis;  ///< of a running 0.5 s timer; nothing for a finished one
    bool riffle_mode;
    // In radians per second, positive to the left and negative to the right.
    float expected_speed;  ///< 0: no turn
    PlayerState expected_state;
};
void PrintTo(const TurnCase& c, std::ostream* out) {
    *out << c.name;
}

class Turn : public testing::TestWithParam<TurnCase> {};

TEST_P(Turn, FollowsTheKeysAndTheGate) {
    const TurnCase& c = GetParam();
    Game game;
    Player& player = game.player();
    player.state = c.state;
    player.timer = c.elapsed_millis ? running_timer(500, *c.elapsed_millis) : finished_timer();
    player.riffle_mode = c.riffle_mode;
    // Cleared so that a refused turn shows as 0 and can't be confused with a speed left from
    // before.
    player.rotation_speed = 0;
    for (const Key key : c.held) game.keys().press(key);

    game.run(Player::input_check);

    EXPECT_FLOAT_EQ(game.player().rotation_speed, c.expected_speed);
    // input_check turns the turret in the same run, starting from heading 0: at pi / 3 per second
    // one step gives pi / 180, one degree.
    EXPECT_NEAR(game.heading(), c.expected_speed * dt, 1e-6);
    EXPECT_EQ(game.player().state, c.expected_state);
    // A turn during a reload must not restart or replace its timer: 300 ms elapsed stay 300. A
    // Reloading case has to give `elapsed_millis`, since it is dereferenced here.
    if (c.state == PlayerState::Reloading) {
        EXPECT_EQ(game.player().timer.elapsed(), Duration::from_millis(*c.elapsed_millis))
            << "the reload goes on";
    }
}

// The three speeds are 60, 100 and 10 degrees per second: normal, fast with ShiftLeft in rifle
// mode, and slow during a reload.
constexpr float normal_turn = pi / 3;
constexpr float fast_turn = 5 * pi / 9;
constexpr float slow_turn = pi / 18;

// The gate depends on the action in progress. While Turning, a new turn is taken at 99 ms elapsed
// and refused at 100. While Shooting, it is refused even at 10 ms and taken once the timer has
// finished. Opposite keys cancel to 0 and leave the state at Idle, while two keys for the same
// side count once, not twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, Turn,
    testing::Values(
        TurnCase{
            "ArrowLeftTurnsLeft", {Key::ArrowLeft}, PS::Idle, {}, true, normal_turn, PS::Turning},
        TurnCase{"KeyDTurnsRight", {Key::KeyD}, PS::Idle, {}, true, -normal_turn, PS::Turning},
        TurnCase{
            "OppositeKeysCancel", {Key::ArrowLeft, Key::KeyD}, PS::Idle, {}, true, 0, PS::Idle},
        TurnCase{"BothLeftKeysStillTurnLeft",
                 {Key::ArrowLeft, Key::KeyA},
                 PS::Idle,
                 {},
                 true,
                 normal_turn,
                 PS::Turning},
        TurnCase{"ShiftLeftTurnsFastInRifleMode",
                 {Key::KeyA, Key::ShiftLeft},
                 PS::Idle,
                 {},
                 true,
                 fast_turn,
                 PS::Turning},
        TurnCase{"ShiftLeftIsNormalOutsideRifleMode",
                 {Key::KeyA, Key::ShiftLeft},
                 PS::Idle,
                 {},
                 false,
                 normal_turn,
                 PS::Turning},
        TurnCase{"ShiftRightIsNormal",
                 {Key::ArrowRight, Key::ShiftRight},
                 PS::Idle,
                 {},
                 true,
                 -normal_turn,
                 PS::Turning},
        TurnCase{"SlowWhileReloading",
                 {Key::ArrowRight},
                 PS::Reloading,
                 300,
                 true,
                 -slow_turn,
                 PS::Reloading},
        TurnCase{"GateOpenAt99Millis",
                 {Key::ArrowLeft},
                 PS::Turning,
                 99,
                 true,
                 normal_turn,
                 PS::Turning},
        TurnCase{"GateShutAt100Millis", {Key::ArrowLeft}, PS::Turning, 100, true, 0, PS::Turning},
        TurnCase{"NoTurnDuringRecovery", {Key::ArrowLeft}, PS::Shooting, 10, true, 0, PS::Shooting},
        TurnCase{"TurnAfterRecovery",
                 {Key::ArrowLeft},
                 PS::Shooting,
                 {},
                 true,
                 normal_turn,
                 PS::Turning}),
    gameplay::case_name);

// A new game starts in rifle mode, so ShiftLeft makes this turn fast without further setup.
TEST(Turn, TheTimerOfAFastTurnIsLonger) {
    Game game;
    game.keys().press(Key::KeyA);
    game.keys().press(Key::ShiftLeft);
    game.run(Player::input_check);
    EXPECT_EQ(game.player().timer.duration(), engine::Duration::from_millis(700));
}

// The speed is applied before it decays. pi / 3 moves the heading by about 0.01745 rad in one step
// and then drops to about 0.952; decaying first would move it by only 0.01587, outside the
// tolerance.
TEST(Coast, TurnsOnWithADecayingSpeed) {
    Game game;
    Player& player = game.player();
    player.state = PlayerState::Turning;
    player.timer = running_timer(500);
    player.rotation_speed = normal_turn;
    game.run(Player::handle_state);
    EXPECT_NEAR(game.heading(), normal_turn * dt, 1e-6);
    EXPECT_FLOAT_EQ(game.player().rotation_speed, normal_turn / 1.1f);
}

TEST(Coast, StopsWhenTheTimerHasFinished) {
    Game game;
    game.player().state = PlayerState::Turning;
    game.player().timer = finished_timer();
    game.run(Player::handle_state);
    EXPECT_EQ(game.heading(), 0.0f);
}

// Measures the random factor of the kick over 300 shots for each fire kind. One Game serves all
// 300, so its random numbers run on; a new Game for each shot would start from the same seed and
// repeat the first draw.
TEST(Recoil, KicksWithinTheRangeOfTheFireKind) {
    for (const bool fast : {false, true}) {
        Game game;
        if (fast) game.keys().press(Key::ShiftLeft);
        float lowest = 1, highest = -1;
        for (int i = 0; i < 300; ++i) {
            // handle_state changes the heading and the speed, so each round puts back the same
            // starting point, and the heading afterwards is the kick alone.
            game.turn_player_to(0);
            game.player().state = PlayerState::Shooting;
            game.player().timer = running_timer(250);
            game.player().rotation_speed = 1.1f;
            game.run(Player::handle_state);
            // In the Shooting state the speed decays before it is used: 1.1 / 1.1 = 1.0, so
            // dividing the heading by 1.0 * dt leaves the random factor.
            const float k = game.heading() / (1.0f * dt);
            lowest = std::min(lowest, k);
            highest = std::max(highest, k);
        }
        // Normal fire kicks further to the right than to the left; fast fire is even around 0.
        const float low = fast ? -1.0f : -1.5f;
        const float high = fast ? 1.0f : 0.4f;
        // The first pair allows 0.001 past the ends for rounding. The second asks for draws within
        // 0.1 of both ends, which too narrow a range would fail.
        EXPECT_GE(lowest, low - 1e-3f) << "fast " << fast;
        EXPECT_LT(highest, high + 1e-3f) << "fast " << fast;
        EXPECT_LT(lowest, low + 0.1f) << "fast " << fast;
        EXPECT_GT(highest, high - 0.1f) << "fast " << fast;
    }
}

TEST(ReloadEnd, FillsTheMagazineAndRestoresThePicture) {
    Game game;
    Player& player = game.player();
    player.bullets = 0;
    // Setting `bullets` by hand doesn't touch the HUD, so the count is dimmed here as the last
    // shot would leave it, for the reload to undo.
    game.hud_text<BulletCount>().sections.at(2).color.a = 0.5f;
    game.keys().press(Key::KeyR);
    game.run(Player::input_check);
    // A reload lasts 1000 ms, which is 60 steps of 1/60 s; one run more puts it past the end
    // however the step is rounded.
    for (int i = 0; i < 61; ++i) game.run(Player::update_timer);
    EXPECT_EQ(game.player().state, PlayerState::Idle);
    EXPECT_EQ(game.player().bullets, 20);
    EXPECT_EQ(game.player_sprite().image, game.images().player);
    const engine::TextSection& shots = game.hud_text<BulletCount>().sections.at(2);
    EXPECT_EQ(shots.value, "20");
    EXPECT_FLOAT_EQ(shots.color.a, 1.0f);
}

/// Ends a reload the way update_timer sees it: the reload's timer has finished.
void end_reload(Game& game) {
    // Goes round input_check, so no reload sound or picture is involved. With the timer already
    // finished, a single run of update_timer is enough to handle the end.
    game.player().state = PlayerState::Reloading;
    game.player().timer = finished_timer();
    game.run(Player::update_timer);
}

// A new game begins in rifle mode with no fast fire used. riffle_kills is -1 while the mode is on
// and counts up from 0 while it is off.
TEST(RiffleMode, SurvivesAReloadWithoutFastFire) {
    Game game;
    end_reload(game);
    EXPECT_TRUE(game.player().riffle_mode);
    EXPECT_EQ(game.player().riffle_kills, -1);
    EXPECT_EQ(game.hud_visibility<RiffleModeEnabled>(), engine::Visibility::Visible);
    EXPECT_EQ(game.hud_visibility<RiffleModeDisabled>(), engine::Visibility::Hidden);
}

// The reload is what charges for fast fire: it switches the mode off, clears the flag so that it
// counts once, and sets the kills to 0, from where 2 bring the mode back.
TEST(RiffleMode, IsLostAtTheReloadAfterFastFire) {
    Game game;
    game.player().fast_fire_used = true;
    end_reload(game);
    EXPECT_FALSE(game.player().riffle_mode);
    EXPECT_FALSE(game.player().fast_fire_used);
    EXPECT_EQ(game.player().riffle_kills, 0);
    EXPECT_EQ(game.hud_text<RiffleModeDisabled>().sections.at(1).value, "0");
    EXPECT_EQ(game.hud_visibility<RiffleModeEnabled>(), engine::Visibility::Hidden);
    EXPECT_EQ(game.hud_visibility<RiffleModeDisabled>(), engine::Visibility::Visible);
}

struct EarnBackCase {
    std::int8_t bullets_left;
    std::int8_t expected;
};
// The cast matters: std::int8_t is a character type, so 3 would print as a control character.
void PrintTo(const EarnBackCase& c, std::ostream* out) {
    *out << static_cast<int>(c.bullets_left) << " left";
}

class RiffleModeEarnedBack : public testing::TestWithParam<EarnBackCase> {};

// No reload takes part: update_timer finds two kills with the mode off and the timer finished,
// switches the mode on and raises the magazine.
TEST_P(RiffleModeEarnedBack, TopsTheMagazineUpToTen) {
    Game game;
    Player& player = game.player();
    player.riffle_mode = false;
    player.riffle_kills = 2;
    player.bullets = GetParam().bullets_left;
    player.timer = finished_timer();
    game.run(Player::update_timer);
    EXPECT_TRUE(game.player().riffle_mode);
    EXPECT_EQ(game.player().riffle_kills, -1);
    EXPECT_EQ(game.player().bullets, GetParam().expected);
    EXPECT_EQ(game.hud_text<BulletCount>().sections.at(2).value,
              std::to_string(GetParam().expected));
    EXPECT_EQ(game.hud_visibility<RiffleModeEnabled>(), engine::Visibility::Visible);
}

// Ten is a floor, not a bonus: 3 and 0 become 10, and 15 stays 15.
INSTANTIATE_TEST_SUITE_P(Cases, RiffleModeEarnedBack,
                         testing::Values(EarnBackCase{3, 10}, EarnBackCase{0, 10},
                                         EarnBackCase{15, 15}));

// The run of update_timer that ends a reload does not also give rifle mode back. The first run
// keeps the 2 kills and fills the magazine from 4 to 20; the second turns the mode on, and 20 is
// already above the floor of 10.
TEST(RiffleMode, IsNotEarnedBackWhileAReloadEnds) {
    Game game;
    Player& player = game.player();
    player.riffle_mode = false;
    player.riffle_kills = 2;
    player.bullets = 4;
    end_reload(game);
    EXPECT_FALSE(game.player().riffle_mode);
    EXPECT_EQ(game.player().riffle_kills, 2);
    game.run(Player::update_timer);
    EXPECT_TRUE(game.player().riffle_mode);
    EXPECT_EQ(game.player().bullets, 20);
}

// Getting the mode back doesn't clear fast_fire_used, so a shot fired before its return is still
// charged at the next reload.
TEST(RiffleMode, FastFireBeforeItComesBackCostsItAgainAtTheNextReload) {
    Game game;
    Player& player = game.player();
    player.riffle_mode = false;
    player.riffle_kills = 2;
    player.fast_fire_used = true;  // a ShiftLeft shot outside rifle mode
    player.timer = finished_timer();
    game.run(Player::update_timer);
    ASSERT_TRUE(game.player().riffle_mode);
    end_reload(game);
    EXPECT_FALSE(game.player().riffle_mode);
}

TEST(UpdateTimer, TicksARunningTimerAndKeepsTheState) {
    Game game;
    game.player().state = PlayerState::Turning;
    game.player().timer = running_timer(500);
    game.run(Player::update_timer);
    EXPECT_EQ(game.player().state, PlayerState::Turning);
    EXPECT_EQ(game.player().timer.elapsed(), game.app().fixed_step());
}

// Through whole steps of the game: the fire rate as a player sees it.

int steps_to_empty_the_magazine(bool fast) {
    Game game;
    // About 11.6 days of game time to the first spawn, far beyond the steps run here.
    game.global().spawn_timer =
        Timer::from_millis(1'000'000'000, TimerMode::Repeating);  // no enemies
    // The keys are never released. Only the first step sees Space as pressed; after that it is
    // held, which keeps firing because the game starts in rifle mode.
    game.keys().press(Key::Space);
    if (fast) game.keys().press(Key::ShiftLeft);
    int steps = 0;
    // The cap ends the loop if firing stops for good; a result of 2000 then fails the caller's
    // upper bounds.
    while (game.player().bullets > 0 && steps < 2000) {
        game.steps(1);
        ++steps;
    }
    return steps;
}

TEST(RifleFire, EmptiesAFullMagazineInAboutThreeSecondsFastAndEightNormal) {
    // Game time in steps of 1/60 s; a fast cooldown of 0.15 s takes 9 of them.
    const int fast = steps_to_empty_the_magazine(true);
    // Twenty shots have 19 gaps: 19 * 9 = 171 steps, plus the cooldown the game starts with,
    // against bounds of 180 and 216.
    EXPECT_GE(fast, 3.0 * 60);
    EXPECT_LE(fast, 3.6 * 60);
    const int normal = steps_to_empty_the_magazine(false);
    // A normal cooldown of 400 ms is 24 steps, so 19 gaps take 456, the lower bound itself. The
    // upper bound of 504 leaves 48 steps for the start.
    EXPECT_GE(normal, 7.6 * 60);
    EXPECT_LE(normal, 8.4 * 60);
}

TEST(Fire, HeldSpaceOutsideRifleModeFiresOnce) {
    Game game;
    game.global().spawn_timer = Timer::from_millis(1'000'000'000, TimerMode::Repeating);
    game.player().riffle_mode = false;
    game.steps(30);  // past the cooldown the game starts with
    // A press counts for one frame, so it has to come after the starting cooldown or it would be
    // lost. The 120 steps that follow are two seconds, time enough for several shots at 400 ms,
    // yet the held key gives just one.
    game.keys().press(Key::Space);
    game.steps(120);
    EXPECT_EQ(game.player().bullets, 19);
}

TEST(Turn, ANewTurnInTheCoastIsRefusedFromTheHundredthMillisecond) {
    Game game;
    game.global().spawn_timer = Timer::from_millis(1'000'000'000, TimerMode::Repeating);
    game.keys().press(Key::ArrowLeft);
    game.steps(1);
    game.keys().release(Key::ArrowLeft);
    game.steps(8);  // well past 100 ms of coasting, within the 0.5 s of the coast
    const float before = game.heading();
    // By now the speed has been divided by 1.1 at least eight times, to less than half of pi / 3,
    // so a new turn accepted in the next step would raise it and show.
    const float speed = game.player().rotation_speed;
    game.keys().press(Key::ArrowLeft);
    game.steps(1);
    // Only the coast moved the turret: no new turn speed was set.
    EXPECT_LT(game.player().rotation_speed, speed);
    // The coast moves the turret by the speed it had when the step began, which is why `speed` is
    // read before that step.
    EXPECT_NEAR(game.heading() - before, speed * dt, 1e-5);
}

}  // namespace
