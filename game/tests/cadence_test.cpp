// How many fixed steps (or 60 Hz frames) each of the game's timed actions lasts: durations are
// whole milliseconds, so each ends on the step that exact arithmetic with steps of 1/60 s gives.
#include <functional>

#include "gameplay_fixture.hpp"

namespace {

using engine::Key;
using gameplay::Game;

constexpr int give_up_after = 1000;

/// Runs whole steps until `done` holds; the number of steps run, or give_up_after.
int steps_until(Game& game, const std::function<bool()>& done) {
    for (int steps = 1; steps <= give_up_after; ++steps) {
        game.steps(1);
        if (done()) return steps;
    }
    return give_up_after;
}

void no_enemies(Game& game) {
    game.global().spawn_timer =
        engine::Timer::from_millis(1'000'000'000, engine::TimerMode::Repeating);
}

/// Fires one shot with Space (and ShiftLeft when `fast`) held from the start, then counts the
/// steps to the next one.
int steps_between_shots(Game& game, bool fast) {
    no_enemies(game);
    game.keys().press(Key::Space);
    if (fast) game.keys().press(Key::ShiftLeft);
    steps_until(game, [&] { return game.player().bullets == 19; });
    return steps_until(game, [&] { return game.player().bullets == 18; });
}

/// Turns for one step, lets the turret coast for `coast` steps, then presses the turn key again:
/// whether that press started a new turn (the coast's timer restarted).
bool turn_accepted_after(int coast) {
    Game game;
    no_enemies(game);
    game.keys().press(Key::ArrowLeft);
    game.steps(1);
    game.keys().release(Key::ArrowLeft);
    game.steps(coast);
    game.keys().press(Key::ArrowLeft);
    game.steps(1);
    return game.player().timer.elapsed() == game.app().fixed_step();
}

struct Cadence {
    const char* name;
    std::function<int(Game&)> measure;
    int expected;
};

class Cadences : public testing::TestWithParam<Cadence> {};

TEST_P(Cadences, EndOnTheStepExactArithmeticGives) {
    Game game;
    EXPECT_EQ(GetParam().measure(game), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cadences,
    testing::Values(
        // The 0.3 s the game starts with are 18 steps; the shot comes in the step after them.
        Cadence{"FirstShotAfterTheStartingCooldown",
                [](Game& game) {
                    no_enemies(game);
                    game.keys().press(Key::Space);
                    return steps_until(game, [&] { return game.player().bullets == 19; });
                },
                19},
        Cadence{"FastFireEvery9Steps", [](Game& game) { return steps_between_shots(game, true); },
                9},
        Cadence{"NormalFireEvery24Steps",
                [](Game& game) { return steps_between_shots(game, false); }, 24},
        // 1 s is 60 steps of the reload's timer; the magazine fills in the first step after them.
        Cadence{"ReloadFillsTheMagazineAfter60Steps",
                [](Game& game) {
                    no_enemies(game);
                    game.player().bullets = 5;
                    game.keys().press(Key::KeyR);
                    return steps_until(game, [&] { return game.player().bullets == 20; });
                },
                61},
        // The turn's own step and 5 of coasting make 100 ms of its timer, where the gate closes
        // (4 of coasting make 83 ms).
        Cadence{"TurnGateClosesAfter5StepsOfCoasting",
                [](Game&) {
                    int coast = 0;
                    while (coast < 60 && turn_accepted_after(coast)) ++coast;
                    return coast;
                },
                5},
        // The knock-back timer of 0.7 s is ticked by two systems in each step.
        Cadence{"KnockBackOf21Steps",
                [](Game& game) {
                    no_enemies(game);
                    const engine::Entity troll = game.place_troll(200, 0);
                    game.place_bullet(200, 0);
                    game.steps(1);
                    if (!game.enemy(troll).hurt) return 0;
                    return 1 + steps_until(game, [&] { return !game.enemy(troll).hurt; });
                },
                21},
        // The end timer of 4 s is ticked by frames: 240 frames at 60 Hz, the jumpscare's included.
        Cadence{"EndReportAfter240FramesAt60Hz",
                [](Game& game) {
                    no_enemies(game);
                    game.set_health(1);
                    game.place_troll(30, 0);
                    game.steps(1);
                    if (!game.world().resource<AppState>().game_over) return 0;
                    return 1 + steps_until(game, [&] { return game.app().exit_requested(); });
                },
                240}),
    gameplay::case_name);

}  // namespace
