// A replay must give the same game natively and in WebAssembly: the native runner and the same
// runner compiled by Emscripten (run under Node) print byte-identical traces for long scenarios.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "sim_process.hpp"

namespace {

using nlohmann::json;

/// A player who keeps firing, turns one way and the other, reloads now and then and sometimes
/// fires fast with ShiftLeft, against the random spawns, for up to `steps` fixed steps.
json busy_player(std::uint64_t seed, std::uint32_t steps, double frame_ms, int health,
                 const char* trace) {
    json keys = json::array();
    for (std::uint32_t step = 0; step < steps; step += 45) {
        const std::uint32_t phase = (step / 45) % 8;
        json change = {{"step", step}, {"down", json::array({"Space"})}, {"up", json::array()}};
        change[phase % 2 == 0 ? "down" : "up"].push_back("ArrowLeft");
        change[phase % 4 == 1 ? "down" : "up"].push_back("KeyD");
        change[phase == 5 ? "down" : "up"].push_back("ShiftLeft");
        if (phase == 7) change["down"].push_back("KeyR");
        keys.push_back(change);
        keys.push_back({{"step", step + 20}, {"up", json::array({"Space", "KeyR"})}});
    }
    return {{"seed", seed},     {"steps", steps}, {"frame_ms", frame_ms},
            {"health", health}, {"keys", keys},   {"trace", trace}};
}

/// Where two texts first differ, with a little context, instead of two huge strings.
std::string first_difference(const std::string& a, const std::string& b) {
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    const auto at = static_cast<std::size_t>(ia - a.begin());
    const auto from = at > 80 ? at - 80 : 0;
    return "first difference at byte " + std::to_string(at) + ":\n native: " + a.substr(from, 200) +
           "\n wasm:   " + b.substr(from, 200);
}

void expect_same_trace(const json& scenario) {
    const std::string wasm_sim = sim_process::wasm_sim_path();
    ASSERT_TRUE(std::filesystem::exists(wasm_sim))
        << wasm_sim
        << " is missing: build the wasm preset first (scripts/build), or name another build's "
        << "runner in HEXBUSTER_SIM_WASM";
    const sim_process::TempFile file(scenario.dump());
    const auto native = sim_process::run({test_paths::sim, file.path()});
    const auto wasm = sim_process::run({HEXBUSTER_NODE, wasm_sim, file.path()});
    ASSERT_EQ(native.exit_code, 0) << native.err;
    ASSERT_EQ(wasm.exit_code, 0) << wasm.err;
    EXPECT_TRUE(native.out == wasm.out) << first_difference(native.out, wasm.out);

    // The comparison only means something if the game really played.
    const json trace = native.json();
    EXPECT_GT(trace["steps"].get<std::uint64_t>(), 1000u);
    EXPECT_FALSE(trace["sounds"].empty());
    EXPECT_FALSE(trace["log"].empty());
}

TEST(Determinism, ALongGameEndsInTheSameStateNativelyAndInWebAssembly) {
    // Uneven frames make some frames run two fixed steps and others none. With the largest health
    // this player lasts about six minutes (some 21,000 steps) before the jumpscare ends the game.
    expect_same_trace(busy_player(2024, 54'000, 16.6667, 127, "final"));
}

TEST(Determinism, EveryStepOfAGameIsTheSameNativelyAndInWebAssembly) {
    expect_same_trace(busy_player(7, 4'000, 23.3, 5, "steps"));
}

}  // namespace
