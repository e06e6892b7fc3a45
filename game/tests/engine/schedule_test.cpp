/*
 * Checks when things happen in an app: the order of stages, when queued commands take effect, how
 * frame time becomes fixed steps, and how long a key press stays visible. Systems append lines or
 * counts to a resource in the world, and the test compares that record after driving the app by
 * hand. An app is built first, then given its systems, then started, and only then updated with
 * chosen frame lengths. The headless platform keeps the log lines, so warnings can be checked as
 * well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app.hpp"
#include "engine/commands.hpp"
#include "engine/exit.hpp"
#include "engine/input.hpp"
#include "engine/platform/headless.hpp"

namespace {

using engine::App;
using engine::Commands;
using engine::Duration;
using engine::Stage;
using engine::World;

// Kept as a resource because the systems get nothing but the world and its commands to write
// through.
struct Trail {
    std::vector<std::string> entries;
};
struct Marker {};
struct Loaded {
    int value;
};

// `platform` points into what `app` owns and must not outlive it.
struct Fixture {
    engine::HeadlessPlatform* platform;
    std::unique_ptr<App> app;
};

// Leaves startup() to the test, which has to add its systems first. The Trail is inserted here
// because note() relies on it being there.
Fixture make_app() {
    auto platform = std::make_unique<engine::HeadlessPlatform>();
    auto* recorder = platform.get();
    auto app = std::make_unique<App>(std::move(platform));
    app->world().insert_resource(Trail{});
    return {recorder, std::move(app)};
}

void note(World& world, const std::string& entry) {
    world.resource<Trail>().entries.push_back(entry);
}

// Spawned entities and inserted resources both wait in the queue: the world shows neither until
// apply() runs.
TEST(Commands, SpawnsAreInvisibleUntilApplied) {
    World world;
    Commands commands(world);
    commands.spawn(Marker{});
    EXPECT_EQ(world.view<Marker>().count(), 0u);
    commands.insert_resource(Loaded{3});
    EXPECT_EQ(world.try_resource<Loaded>(), nullptr);
    commands.apply();
    EXPECT_EQ(world.view<Marker>().count(), 1u);
    EXPECT_EQ(world.resource<Loaded>().value, 3);
}

TEST(Commands, ASecondDespawnOfTheSameEntityOnlyWarns) {
    auto [platform, app] = make_app();
    World& world = app->world();
    const auto e = world.spawn(Marker{});
    Commands commands(world);
    commands.despawn(e);
    // Both despawns are queued while the entity is still alive, so the duplicate only comes to
    // light in apply(), where the second one finds the entity gone and logs a warning.
    commands.despawn(e);
    commands.apply();
    EXPECT_FALSE(world.alive(e));
    ASSERT_EQ(platform->logs().size(), 1u);
    EXPECT_EQ(platform->logs()[0].level, engine::LogLevel::Warn);
}

TEST(Schedule, StagesRunInOrderAndEachAppliesItsCommandsAtItsEnd) {
    auto [platform, app] = make_app();
    app->add_system(Stage::PreStart, "load", [](World& world, Commands& commands) {
        note(world, "pre-start");
        commands.insert_resource(Loaded{7});
    });
    // Runs after "load" in the same stage and must not see its resource yet, since commands are
    // applied when the stage ends. The Start stage then does see it.
    app->add_system(Stage::PreStart, "load-sees", [](World& world, Commands&) {
        note(world, world.try_resource<Loaded>() ? "inserted too early" : "not yet inserted");
    });
    app->add_system(Stage::Start, "setup", [](World& world, Commands& commands) {
        note(world, "start sees " + std::to_string(world.resource<Loaded>().value));
        commands.spawn(Marker{});
    });
    // Added before the Fixed system on purpose: the expected trail has "fixed" first, so the stage
    // decides the order and not the order of adding.
    app->add_system(Stage::Frame, "frame", [](World& world, Commands&) {
        note(world, "frame sees " + std::to_string(world.view<Marker>().count()));
    });
    app->add_system(Stage::Fixed, "fixed", [](World& world, Commands&) {
        note(world, "fixed sees " + std::to_string(world.view<Marker>().count()));
    });
    app->startup();
    app->update(app->fixed_step());
    EXPECT_EQ(app->world().resource<Trail>().entries,
              (std::vector<std::string>{"pre-start", "not yet inserted", "start sees 7",
                                        "fixed sees 1", "frame sees 1"}));
}

// Frame lengths fed to one app in turn, and the total of fixed steps they must produce.
struct FixedCase {
    std::vector<double> frame_ms;
    uint64_t steps;
};

class FixedSteps : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedSteps, KeepSixtyStepsPerElapsedSecondWithFramesCutAt250ms) {
    auto [platform, app] = make_app();
    app->add_system(Stage::Fixed, "count", [](World& world, Commands&) {
        // Inside the Fixed stage the delta is the step length, however long the frame was.
        EXPECT_EQ(world.resource<engine::Time>().delta, Duration::from_secs_f64(1.0 / 60));
        note(world, "step");
    });
    app->startup();
    for (const double ms : GetParam().frame_ms) app->update(Duration::from_secs_f64(ms / 1000));
    EXPECT_EQ(app->fixed_steps_run(), GetParam().steps);
    EXPECT_EQ(app->world().resource<Trail>().entries.size(), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FixedSteps,
    testing::Values(FixedCase{{1000.0 / 60}, 1},         // one step length, one step
                    FixedCase{{8}, 0},                   // a very short frame runs none
                    FixedCase{{8, 8, 8}, 1},             // ... until the time adds up
                    FixedCase{{51}, 3},                  // a long frame runs several
                    FixedCase{{5000}, 14},               // cut to 250 ms: 14 whole steps
                    FixedCase{{5000, 1000.0 / 60}, 15},  // ... and the rest carries over
                    FixedCase{{-4, 1000.0 / 60}, 1},     // a backwards clock counts as no time
                    FixedCase{std::vector<double>(600, 1000.0 / 60), 600}));

TEST(Keyboard, EveryFixedStepOfAFrameSeesTheSameKeysAndPressedLastsOneFrame) {
    auto [platform, app] = make_app();
    app->add_system(Stage::Fixed, "keys", [](World& world, Commands&) {
        const auto& keys = world.resource<engine::Keyboard>();
        note(world, std::string(keys.held(engine::Key::Space) ? "held" : "up") +
                        (keys.pressed(engine::Key::Space) ? "+pressed" : ""));
    });
    app->startup();
    auto& keyboard = app->world().resource<engine::Keyboard>();
    keyboard.press(engine::Key::Space);
    // One frame of two steps. Both steps see the key as pressed, because the mark is cleared per
    // frame and not per step.
    app->update(app->fixed_step() + app->fixed_step());
    app->update(app->fixed_step());
    keyboard.release(engine::Key::Space);
    app->update(app->fixed_step());
    EXPECT_EQ(app->world().resource<Trail>().entries,
              (std::vector<std::string>{"held+pressed", "held+pressed", "held", "up"}));
}

/// How many fixed steps saw each tap of Space as pressed, by tap.
struct TapsSeen {
    std::vector<int> steps_seeing;
};

// Describes how Space is tapped: a new tap starts every `frames_between_taps` frames, and the key
// is released one frame later or, if the flag is set, before the frame even runs.
struct TapCase {
    const char* name;
    double frame_hz;
    int frames_between_taps;
    bool released_before_the_frame;  ///< down and up again between two frames
};

// GoogleTest builds the test names from this, so each name must be unique and free of spaces and
// punctuation.
std::string tap_case_name(const testing::TestParamInfo<TapCase>& tap) {
    return tap.param.name;
}

class PressesOnFastScreens : public testing::TestWithParam<TapCase> {};

// On a fast screen many frames run no fixed step: at 144 Hz a frame is 6.9 ms against a step of
// 16.7 ms. A press therefore has to be kept until a step has seen it, and then dropped so that the
// next step doesn't count it again.
TEST_P(PressesOnFastScreens, AreEachSeenByExactlyOneFixedStep) {
    const TapCase& c = GetParam();
    auto [platform, app] = make_app();
    app->world().insert_resource(TapsSeen{});
    app->add_system(Stage::Fixed, "taps", [](World& world, Commands&) {
        auto& taps = world.resource<TapsSeen>();
        // Credits the newest tap. A press seen only after the next tap has begun would leave a 0
        // behind and fail the comparison. The list is never empty here, as frame 0 starts a tap
        // before its update.
        if (world.resource<engine::Keyboard>().pressed(engine::Key::Space))
            ++taps.steps_seeing.back();
    });
    app->startup();
    auto& keyboard = app->world().resource<engine::Keyboard>();
    const Duration frame = Duration::from_secs_f64(1.0 / c.frame_hz);
    for (int i = 0; i < 2000; ++i) {
        if (i % c.frames_between_taps == 0) {
            app->world().resource<TapsSeen>().steps_seeing.push_back(0);
            keyboard.press(engine::Key::Space);
            // The key is already up when the frame starts, so the press must be remembered apart
            // from the held state.
            if (c.released_before_the_frame) keyboard.release(engine::Key::Space);
        } else {
            keyboard.release(engine::Key::Space);
        }
        app->update(frame);
    }
    const auto& seen = app->world().resource<TapsSeen>().steps_seeing;
    // The last tap may still wait for its step.
    const std::vector<int> once(seen.size() - 1, 1);
    // The last entry is left out. With a tap every 9 frames, for example, it starts at frame 1998
    // and gets just two frames of 4.2 ms, less than one step.
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.end() - 1), once);
}

// The 144 and 240 Hz cases have frames without a step, while at 60 Hz a frame is as long as a
// step. The shortest gap between taps, 8 frames at 240 Hz, is 33 ms, about two steps.
INSTANTIATE_TEST_SUITE_P(Taps, PressesOnFastScreens,
                         testing::Values(TapCase{"At144HzHeldForOneFrame", 144, 7, false},
                                         TapCase{"At144HzEveryFifthFrame", 144, 5, false},
                                         TapCase{"At144HzReleasedBeforeTheFrame", 144, 7, true},
                                         TapCase{"At240HzHeldForOneFrame", 240, 9, false},
                                         TapCase{"At240HzEveryEighthFrame", 240, 8, false},
                                         TapCase{"At240HzReleasedBeforeTheFrame", 240, 9, true},
                                         TapCase{"At60HzHeldForOneFrame", 60, 3, false}),
                         tap_case_name);

TEST(Keyboard, KeyCodesAreTheW3CNames) {
    EXPECT_EQ(engine::key_code(engine::Key::ArrowLeft), "ArrowLeft");
    EXPECT_EQ(engine::key_from_code("ShiftLeft"), engine::Key::ShiftLeft);
    EXPECT_EQ(engine::key_from_code("KeyD"), engine::Key::KeyD);
    // "Shift" names no single physical key; the codes tell left from right, so the lookup comes
    // back empty.
    EXPECT_FALSE(engine::key_from_code("Shift"));
}

TEST(AppExit, StopsTheLoopAfterTheFrameThatAskedForIt) {
    auto [platform, app] = make_app();
    app->add_system(Stage::Frame, "quit",
                    [](World& world, Commands&) { world.resource<engine::AppExit>().request(); });
    app->startup();
    app->update(app->fixed_step());
    EXPECT_TRUE(app->exit_requested());
    // Does nothing, as the exit was requested in the frame before: the frame count stays at 1.
    app->update(app->fixed_step());
    EXPECT_EQ(app->frames_run(), 1u);
}

}  // namespace
