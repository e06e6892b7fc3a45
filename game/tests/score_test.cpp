// Scoring a kill with its score-window achievements, and the end of a game: the score report and
// the hand-back to the page once the end delay has run out, each exactly once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enemy_plugin.hpp"
#include "gameplay_fixture.hpp"
#include "player_plugin.hpp"
#include "recources.hpp"
#include "sim_process.hpp"

namespace {

using engine::Duration;

// Collects the achievement ids in posting order, without id 1, which the start of every game
// posts. It relies on each postAchievement call carrying an argument, since that argument is
// dereferenced.
std::vector<std::uint32_t> posted_achievements(const engine::HeadlessPlatform& platform) {
    std::vector<std::uint32_t> ids;
    for (const auto& call : platform.bridge_calls()) {
        if (call.call == "postAchievement" && call.arg != 1u) ids.push_back(*call.arg);
    }
    return ids;
}

// Returns a reference into the world, so callers see the text as increase_score leaves it. Exactly
// one entity may match, because the result of single() is dereferenced unchecked. Section 0 is the
// label and section 1 the number.
engine::Text& score_text(engine::World& world) {
    return std::get<1>(*world.view<engine::Text>().with<GlobalScoreText>().single());
}

// An empty posted list means that the kill must post nothing.
struct KillCase {
    std::uint32_t before;
    EnemyKind kind;
    std::uint32_t after;
    std::vector<std::uint32_t> posted;
};

TEST(IncreaseScore, AKillScoresByKindAndPostsTheWindowItLandsIn) {
    // A troll face adds 3 and a monster face adds 5. The point given to the monster face has no
    // part in the score.
    const EnemyKind troll = EnemyKind::troll_face();
    const EnemyKind monster = EnemyKind::monster_face({100, 420, 2});
    // The score after the kill decides, and both ends of a window are tried. Achievement 5 covers
    // 300 to 309: 304 + 5 = 309 posts it, while 305 + 5 = 310 does not. Achievements 6 and 7
    // follow the same pattern from 600 and 800.
    const KillCase cases[] = {
        {0, troll, 3, {}},        {0, monster, 5, {}},      {297, troll, 300, {5}},
        {300, troll, 303, {5}},   {304, monster, 309, {5}}, {305, monster, 310, {}},
        {302, troll, 305, {5}},   {295, troll, 298, {}},    {595, monster, 600, {6}},
        {606, troll, 609, {6}},   {607, troll, 610, {}},    {797, troll, 800, {7}},
        {804, monster, 809, {7}}, {806, monster, 811, {}},  {4000, troll, 4003, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.before) + " by " +
                     (c.kind.is_monster_face() ? "a monster face" : "a troll face"));
        // A new game for each case empties the list of bridge calls, so posts from an earlier case
        // cannot leak into this one.
        gameplay::Game game;
        auto& global = game.world().resource<Global>();
        // Setting the score directly leaves the text untouched. The text check below therefore
        // passes only if increase_score rewrites the number itself.
        global.score = c.before;
        global.increase_score(game.world(), c.kind, score_text(game.world()));
        EXPECT_EQ(global.score, c.after);
        EXPECT_EQ(score_text(game.world()).sections[1].value, std::to_string(c.after));
        EXPECT_EQ(score_text(game.world()).sections[0].value, "Score : ");
        EXPECT_EQ(posted_achievements(game.platform()), c.posted);
    }
}

TEST(IncreaseScore, TheSameWindowIsPostedAtEveryKillInside) {
    gameplay::Game game;
    auto& global = game.world().resource<Global>();
    global.score = 297;
    // The scores run 300, 303, 306, 309 and 312. The first four lie inside the window and post
    // achievement 5 each time, and the fifth is past it.
    for (int kill = 0; kill < 5; ++kill)
        global.increase_score(game.world(), EnemyKind::troll_face(), score_text(game.world()));
    EXPECT_EQ(global.score, 312u);
    EXPECT_EQ(posted_achievements(game.platform()), (std::vector<std::uint32_t>{5, 5, 5, 5}));
}

/// The calls of the end of a game, in order, with the frame they came in.
struct EndReport {
    std::vector<std::string> calls;
    std::vector<std::uint32_t> scores;
    // Counts from the game's first frame, including frames run before play_end_sequence was
    // called. It stays 0 if no exit was requested.
    std::uint64_t frames_to_report = 0;
};

EndReport play_end_sequence(gameplay::Game& game, Duration frame, int frames) {
    EndReport report;
    for (int i = 0; i < frames; ++i) {
        game.app().update(frame);
        // Only the first frame that ends with an exit request is recorded. The loop keeps updating
        // after it, so that a second report would show up in the calls.
        if (report.frames_to_report == 0 && game.app().exit_requested())
            report.frames_to_report = game.app().frames_run();
    }
    for (const auto& call : game.platform().bridge_calls()) {
        if (call.call == "postAchievement") continue;
        report.calls.push_back(call.call);
        // endGame carries no argument, so it adds a name to calls but nothing to scores.
        if (call.arg) report.scores.push_back(*call.arg);
    }
    return report;
}

TEST(AppStateHandle, WhilePlayingTheFinishedStartTimerEndsNothing) {
    gameplay::Game game;
    const auto report = play_end_sequence(game, Duration::from_millis(16), 300);
    EXPECT_TRUE(report.calls.empty());
    EXPECT_FALSE(game.app().exit_requested());
    // The 300 frames of 16 ms add up to 4.8 s, and the timer has finished by then. The checks
    // above thus show that a finished end_timer does not end the game on its own while game_over
    // is unset.
    EXPECT_TRUE(game.world().resource<AppState>().end_timer.finished());
}

TEST(AppStateHandle, FourSecondsAfterTheJumpscareTheScoreIsReportedThenTheGameEndsOnce) {
    // Frame lengths that divide 4 s evenly and ones that do not; the report comes in the frame in
    // which the frame time reaches 4 s.
    for (const double frame_ms : {1000.0 / 60.0, 7.0, 100.0, 250.0, 300.0}) {
        SCOPED_TRACE("frames of " + std::to_string(frame_ms) + " ms");
        gameplay::Game game;
        // This frame runs before the end sequence is set up, and it is the 1 in the expected 1 +
        // expected_frames below.
        game.app().update(Duration::from_millis(16));
        auto& state = game.world().resource<AppState>();
        // The end state is set by hand, so the test needs no enemy to reach the player. The flag
        // and a fresh 4 s timer go together, because the timer from the start may run out at
        // another moment.
        state.game_over = true;
        state.end_timer = engine::Timer::from_millis(4000, engine::TimerMode::Once);
        game.world().resource<Global>().score = 1234;

        // The frame is held to the app's largest delta, so that the count below is worked out from
        // a length the app accepts in full.
        const Duration frame =
            std::min(Duration::from_secs_f64(frame_ms / 1000.0), engine::App::max_frame_delta);
        // Rounding up gives the first frame whose accumulated time reaches 4 s. Frames of 7 ms
        // need 4000 / 7 = 571.4, so 572. The division uses the rounded nanoseconds of the frame,
        // not the original milliseconds.
        const auto expected_frames = static_cast<std::uint64_t>(
            std::ceil(static_cast<double>(Duration::from_millis(4000).nanos) /
                      static_cast<double>(frame.nanos)));
        // The 50 frames beyond the expected end give a repeated report the chance to appear.
        const auto report = play_end_sequence(game, frame, static_cast<int>(expected_frames) + 50);

        // The order matters here: the score has to reach the page before the game is handed back.
        EXPECT_EQ(report.calls, (std::vector<std::string>{"updateScore", "endGame"}));
        EXPECT_EQ(report.scores, std::vector<std::uint32_t>{1234});
        EXPECT_EQ(report.frames_to_report, 1 + expected_frames);
        EXPECT_TRUE(game.app().exit_requested());
        EXPECT_EQ(game.world().resource<engine::AppExit>().code, 0);
    }
}

TEST(AppStateHandle, TheFixedStepsKeepRunningDuringTheEndSequence) {
    gameplay::Game game;
    auto& state = game.world().resource<AppState>();
    state.game_over = true;
    state.end_timer = engine::Timer::from_millis(4000, engine::TimerMode::Once);
    const Duration step = game.app().fixed_step();
    // Each update is exactly one fixed step long and must run one step. 240 of them make up the 4
    // s, so after 239 the game is still one step short of its end.
    for (int i = 0; i < 239; ++i) game.app().update(step);
    EXPECT_FALSE(game.app().exit_requested());
    EXPECT_EQ(game.app().fixed_steps_run(), 239u);
    game.app().update(step);
    EXPECT_TRUE(game.app().exit_requested());
    EXPECT_EQ(game.app().fixed_steps_run(), 240u);
}

TEST(AppStateHandle, AGameEndsFourSecondsAfterTheJumpscareInTheRunner) {
    // A troll face placed within reach of a player on his last health point raises the jumpscare in
    // the first step; 240 frames of one step each make the 4 s.
    const auto result =
        sim_process::native_sim(R"({"steps": 1000, "health": 1, "random_spawn": false,
        "spawn": [{"step": 0, "kind": "TrollFace", "x": 36, "y": 0}]})");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const auto trace = result.json();
    // Comparing the whole list also rules out any further call. The score is 0 because nothing was
    // killed, and both closing calls belong to the same step.
    EXPECT_EQ(trace["bridge"],
              nlohmann::json::parse(R"([{"step": 0, "call": "postAchievement", "arg": 1},
        {"step": 240, "call": "updateScore", "arg": 0}, {"step": 240, "call": "endGame"}])"));
    EXPECT_TRUE(trace["exited"]);
    // The scenario asks for 1000 steps, so stopping at 240 can only come from the exit request.
    EXPECT_EQ(trace["steps"], 240) << "the run loop stops at the exit request";
    EXPECT_TRUE(trace["app_state"]["game_over"]);
}

}  // namespace
