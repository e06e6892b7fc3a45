// Gameplay end to end through the headless runner, as outside checks and replays see it.
// Steps in the trace are counted from 0: the step stamped 59 is the 60th, one second into the game.
#include <gtest/gtest.h>

#include <string>

#include "sim_process.hpp"

namespace {

using nlohmann::json;

// A failed run is reported without stopping the test, and the caller gets an empty object. The
// first trace.at() on it then throws, so no test goes on to check figures that were never
// produced.
json run_ok(const std::string& scenario) {
    const auto result = sim_process::native_sim(scenario);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.exit_code == 0 ? result.json() : json::object();
}

TEST(GameplaySim, TheFirstEnemiesComeOneAndSixSecondsIntoTheGame) {
    const json trace = run_ok(R"({"seed": 4, "steps": 400, "trace": "steps"})");
    std::vector<int> arrivals;
    std::size_t seen = 0;
    for (const json& snapshot : trace.at("snapshots")) {
        // `seen` never goes down, so each rise above the highest count so far adds one arrival,
        // and two enemies first seen in the same snapshot add its step twice.
        for (std::size_t n = snapshot.at("enemies").size(); seen < n; ++seen)
            arrivals.push_back(snapshot.at("step").get<int>());
    }
    // 359 is the 360th step, and 360 / 60 = 6 seconds.
    EXPECT_EQ(arrivals, (std::vector<int>{59, 359}));
}

TEST(GameplaySim, AShotAtATrollFaceAheadWoundsIt) {
    // With random spawns off the placed troll face is the only enemy. Space is down for a single
    // step, so one bullet leaves the magazine: 20 - 1 = 19.
    const json trace = run_ok(R"({"steps": 60, "random_spawn": false,
        "keys": [{"step": 30, "down": ["Space"]}, {"step": 31, "up": ["Space"]}],
        "spawn": [{"step": 0, "kind": "TrollFace", "x": 300, "y": -10}]})");
    EXPECT_EQ(trace.at("player").at("bullets"), 19);
    EXPECT_EQ(trace.at("hud").at("bullets"), "19");
    EXPECT_EQ(trace.at("global").at("score"), 1);
    // Stops here on a wrong count, as the index below needs an element.
    ASSERT_EQ(trace.at("enemies").size(), 1u);
    EXPECT_EQ(trace.at("enemies")[0].at("hit_points"), 2);
    std::vector<std::string> sounds;
    for (const json& sound : trace.at("sounds")) sounds.push_back(sound.at("path"));
    EXPECT_EQ(sounds, (std::vector<std::string>{"gun_shoot.ogg", "enemies/troll_face/hurt_1.ogg"}));
    ASSERT_EQ(trace.at("log").size(), 1u);
    EXPECT_EQ(trace.at("log")[0].at("text"), "reloading");
}

TEST(GameplaySim, AnArrivalAtTheLastHealthPointEndsTheGameAboutFourSecondsLater) {
    const json trace = run_ok(R"({"steps": 900, "random_spawn": false, "health": 1,
        "spawn": [{"step": 0, "kind": "TrollFace", "x": 100, "y": 0}]})");
    EXPECT_TRUE(trace.at("exited").get<bool>());
    EXPECT_TRUE(trace.at("app_state").at("game_over").get<bool>());
    EXPECT_EQ(trace.at("hud").at("health"), "1");
    // -1 means no jumpscare was traced; the ASSERT_GE below stops the test before it is used in
    // the subtraction.
    int jumpscare_step = -1;
    for (const json& sound : trace.at("sounds")) {
        if (sound.at("path") == "enemies/troll_face/jumpscare.ogg") {
            jumpscare_step = sound.at("step");
            EXPECT_TRUE(sound.at("looping").get<bool>());
            EXPECT_FLOAT_EQ(sound.at("volume").get<float>(), 0.1f);
        }
    }
    ASSERT_GE(jumpscare_step, 0);
    const json& bridge = trace.at("bridge");
    ASSERT_EQ(bridge.size(), 3u);
    EXPECT_EQ(bridge[0].at("call"), "postAchievement");
    EXPECT_EQ(bridge[1].at("call"), "updateScore");
    EXPECT_EQ(bridge[1].at("arg"), 0);
    EXPECT_EQ(bridge[2].at("call"), "endGame");
    // Four seconds are 240 steps, so a difference of 238 to 242 passes.
    EXPECT_NEAR(bridge[1].at("step").get<int>() - jumpscare_step, 4 * 60, 2);
}

}  // namespace
