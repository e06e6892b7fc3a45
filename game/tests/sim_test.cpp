// The headless runner's contract: scenario in, one JSON document out; bad scenarios are refused
// with a clear message; keys and placed enemies arrive at the frame that runs their step.
#include <gtest/gtest.h>

#include <string>

#include "sim_process.hpp"

namespace {

using nlohmann::json;

// Uses EXPECT because a fatal gtest assertion cannot be used in a function that returns a value.
// On failure it returns a null document and does not parse the output, so a parse exception cannot
// hide the runner's own message.
json run_ok(const std::string& scenario) {
    const auto result = sim_process::native_sim(scenario);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.exit_code == 0 ? result.json() : json();
}

// The message is a fragment that must occur somewhere in the error output, not the complete text.
struct BadScenario {
    const char* scenario;
    const char* message;
};

TEST(Sim, RefusesABadScenarioWithAClearMessage) {
    // The first scenario lacks its closing brace and is not JSON at all, and the last is valid
    // JSON of the wrong type. Those between parse as objects and leave out a required field, name
    // an unknown one or hold a value that is not accepted. A monster face needs a target, which a
    // troll face does without.
    const BadScenario cases[] = {
        {R"({"steps": 5)", "not valid JSON"},
        {R"({"seed": 1})", "needs \"steps\""},
        {R"({"steps": -1})", "steps must not be negative"},
        {R"({"steps": 1.5})", "steps must be a whole number"},
        {R"({"steps": 5, "speed": 2})", "unknown field \"speed\""},
        {R"({"steps": 5, "keys": [{"step": 0, "down": ["Spacebar"]}]})",
         "unknown key name \"Spacebar\""},
        {R"({"steps": 5, "keys": [{"down": ["Space"]}]})", "needs \"step\""},
        {R"({"steps": 5, "frame_ms": 0})", "frame_ms must lie between"},
        {R"({"steps": 5, "health": 0})", "health must be"},
        {R"({"steps": 5, "trace": "all"})", "trace must be"},
        {R"({"steps": 5, "spawn": [{"step": 0, "kind": "Ghost", "x": 1, "y": 1}]})",
         "kind must be"},
        {R"({"steps": 5, "spawn": [{"step": 0, "kind": "MonsterFace", "x": 1, "y": 1}]})",
         "needs \"target\""},
        {R"({"steps": 5, "spawn": [{"step": 0, "kind": "TrollFace", "x": 0, "y": 450}]})",
         "x other than 0"},
        {R"([1, 2])", "must be an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        const auto result = sim_process::native_sim(c.scenario);
        // A refused scenario exits with 3, while a missing argument or an unreadable file exits
        // with 2, as the next test shows.
        EXPECT_EQ(result.exit_code, 3);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // Standard output must stay empty, so that a reader of it never takes part of a document
        // for a result.
        EXPECT_TRUE(result.out.empty());
    }
}

TEST(Sim, ReadsAScenarioFileAsWellAsStandardInput) {
    const std::string scenario = R"({"seed": 7, "steps": 90})";
    // The file is deleted when this object is destroyed, so it must be a named variable that
    // outlives the run below.
    const sim_process::TempFile file(scenario);
    const auto from_file = sim_process::run({test_paths::sim, file.path()});
    const auto from_stdin = sim_process::native_sim(scenario);
    ASSERT_EQ(from_file.exit_code, 0) << from_file.err;
    // The outputs are compared as raw text. This holds only if a run is fully determined by its
    // scenario, random spawns included.
    EXPECT_EQ(from_file.out, from_stdin.out);

    // Without any argument the runner does not fall back to standard input. That has to be asked
    // for with "-", which is what native_sim passes.
    EXPECT_EQ(sim_process::run({test_paths::sim}).exit_code, 2);
    const auto missing = sim_process::run({test_paths::sim, "/nonexistent/scenario.json"});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_NE(missing.err.find("cannot read /nonexistent/scenario.json"), std::string::npos);
}

TEST(Sim, RunsExactlyTheStepsAskedWhateverTheFrameLength) {
    // A 5 ms frame is shorter than a fixed step, so some frames run no step, while a 40 ms frame
    // runs 2 or 3. The run therefore has to be counted in steps, not frames.
    for (const double frame_ms : {1000.0 / 60.0, 5.0, 40.0, 1000.0}) {
        SCOPED_TRACE(frame_ms);
        // std::to_string writes six decimals, so the first length reaches the runner as 16.666667.
        const auto trace =
            run_ok(R"({"steps": 100, "frame_ms": )" + std::to_string(frame_ms) + "}");
        EXPECT_EQ(trace["steps"], 100);
        EXPECT_FALSE(trace["exited"]);
    }
}

TEST(Sim, KeysChangeAtTheStartOfTheFrameThatRunsTheirStep) {
    // Frames of 40 ms run 2 or 3 steps: steps 0-1, 2-3, 4-6, 7-8, 9; a change for step 3 is made
    // before the frame of steps 2-3, one for step 6 before the frame of steps 4-6.
    const auto trace =
        run_ok(R"({"steps": 10, "frame_ms": 40, "random_spawn": false, "trace": "steps",
        "keys": [{"step": 3, "down": ["ArrowLeft", "ShiftLeft"]}, {"step": 6, "up": ["ArrowLeft"]}]})");
    // JSON arrays compare in order, and the trace lists ShiftLeft first although the scenario
    // names ArrowLeft first. The expected order is thus the runner's own, not the order of
    // pressing.
    const json both = json::array({"ShiftLeft", "ArrowLeft"});
    const json shift = json::array({"ShiftLeft"});
    // The press meant for step 3 already shows at step 2, the first step of its frame. The release
    // meant for step 6 shows from step 4 for the same reason.
    const json expected[] = {json::array(), json::array(), both,  both,  shift,
                             shift,         shift,         shift, shift, shift};
    // There must be one snapshot for every step, not one for every frame, and the loop below
    // indexes by that.
    ASSERT_EQ(trace["snapshots"].size(), std::size(expected));
    for (std::size_t step = 0; step < std::size(expected); ++step) {
        EXPECT_EQ(trace["snapshots"][step]["step"], step);
        EXPECT_EQ(trace["snapshots"][step]["keys_held"], expected[step]) << "step " << step;
    }
}

// The spawn text leaves out "step", which the test adds before the run. The rotation is in
// radians.
struct Placement {
    const char* spawn;
    const char* kind;
    double rotation;
    bool flip_x;
    bool flip_y;
};

TEST(Sim, PlacedEnemiesFaceAsNewEnemiesOfTheirKind) {
    constexpr double pi = 3.141592653589793;
    // A rotation r turns the sprite's top to (-sin r, cos r), and flip_y reverses it. At x = 450,
    // -pi / 2 points the top to (1, 0), away from the player at the origin, and the flip brings it
    // round to (-1, 0). At x = -450 the same angle already points at the player, so no flip is
    // needed.
    const Placement cases[] = {
        // Troll faces turn their top towards the player; those right of it are flipped upside down.
        {R"({"kind": "TrollFace", "x": 450, "y": 0})", "TrollFace", -pi / 2, false, true},
        {R"({"kind": "TrollFace", "x": -450, "y": 0})", "TrollFace", -pi / 2, false, false},
        {R"({"kind": "TrollFace", "x": 450, "y": 450})", "TrollFace", -pi / 4, false, true},
        // Monster faces point from the first to the second point of their corner's path.
        {R"({"kind": "MonsterFace", "x": 100, "y": 420, "target": [420, 100]})", "MonsterFace",
         -3 * pi / 4, false, false},
        {R"({"kind": "MonsterFace", "x": 420, "y": 100, "target": [100, 420]})", "MonsterFace",
         -3 * pi / 4, false, true},
        {R"({"kind": "MonsterFace", "x": -100, "y": -420, "target": [-420, -100]})", "MonsterFace",
         pi / 4, true, false},
        {R"({"kind": "MonsterFace", "x": -420, "y": 100, "target": [-100, 420]})", "MonsterFace",
         -pi / 4, false, false},
        {R"({"kind": "MonsterFace", "x": 420, "y": -100, "target": [100, -420]})", "MonsterFace",
         3 * pi / 4, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spawn);
        json scenario = {
            {"steps", 0}, {"random_spawn", false}, {"spawn", json::array({json::parse(c.spawn)})}};
        // Step 0 puts the enemy in place in time for the first snapshot, the one read below.
        scenario["spawn"][0]["step"] = 0;
        // Zero steps run no frame, so the placement is checked through one step's snapshot.
        scenario["steps"] = 1;
        scenario["trace"] = "steps";
        const auto trace = run_ok(scenario.dump());
        const auto& enemies = trace["snapshots"][0]["enemies"];
        ASSERT_EQ(enemies.size(), 1u);
        EXPECT_EQ(enemies[0]["kind"], c.kind);
        // The tolerance absorbs the difference between these double constants and angles worked
        // out in lower precision.
        EXPECT_NEAR(enemies[0]["rotation"].get<double>(), c.rotation, 1e-6);
        EXPECT_EQ(enemies[0]["flip_x"], c.flip_x);
        EXPECT_EQ(enemies[0]["flip_y"], c.flip_y);
        // Wrapping the literal in std::string compares the characters. Comparing two const char
        // pointers would compare addresses.
        EXPECT_EQ(enemies[0]["hit_points"], c.kind == std::string("TrollFace") ? 3 : 2);
    }
}

TEST(Sim, WithoutRandomSpawnsOnlyPlacedEnemiesAppear) {
    // With the default frame length, 600 steps are long enough for random spawns to show if the
    // switch had no effect. The enemies read here are those present at the end of the run.
    const auto trace = run_ok(R"({"steps": 600, "random_spawn": false})");
    EXPECT_TRUE(trace["enemies"].empty());
    EXPECT_EQ(trace["global"]["spawn_ticks"], 1);
}

TEST(Sim, StartingHealthIsShownInTheHud) {
    // The starting health differs from the usual 5, so a scenario value that was ignored would be
    // noticed. The displayed text and the stored number are separate, and both have to follow it.
    const auto trace = run_ok(R"({"steps": 1, "health": 1, "random_spawn": false})");
    EXPECT_EQ(trace["hud"]["health"], "1");
    EXPECT_EQ(trace["hud"]["health_count"], 1);
}

}  // namespace
