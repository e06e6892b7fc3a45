// The pace a run's checkpoints show, case by case: which games are held as unpaced or in slow
// motion, and which (short, jittery, paused) are not.

#include "runs/pacing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hexbuster::runs {
namespace {

// The game stopped (tab hidden) for `ms` before checkpoint `before`.
struct Pause {
    // Counts the checkpoints already made, so it is the 0-based index of the first delayed one: 5
    // delays the sixth (60 s of game time) and those after it.
    std::size_t before;
    std::int64_t ms;
};

// Checkpoints every 10 s of game time up to `until_s`, each arriving `wall_per_game` times its
// game time after the start, later by the pauses before it.
std::vector<PacePoint> every_ten_seconds(int until_s, double wall_per_game = 1,
                                         const std::vector<Pause>& pauses = {}) {
    // The wall clock starts at 1'000'000 ms. With wall_per_game 2 the checkpoints of 10 s and 20 s
    // arrive at 1'020'000 and 1'040'000: 20 s of wall time for 10 s of game.
    std::vector<PacePoint> points;
    for (int second = 10; second <= until_s; second += 10) {
        const std::int64_t game_ms = second * 1000;
        auto arrived =
            1'000'000 + static_cast<std::int64_t>(static_cast<double>(game_ms) * wall_per_game);
        // A pause shifts each later arrival by the same amount, so it lengthens one interval and
        // leaves the others as they were.
        for (const auto& pause : pauses)
            if (points.size() >= pause.before) arrived += pause.ms;
        points.push_back({game_ms, arrived});
    }
    return points;
}

std::vector<PacePoint> with_jitter(std::vector<PacePoint> points) {
    // Early and late take turns, so intervals of 10 s become 11.8 s and 8.2 s by turns while the
    // pace over the whole game stays the same.
    for (std::size_t i = 0; i < points.size(); ++i) points[i].arrived_at_ms += i % 2 ? 900 : -900;
    return points;
}

// Shifts no times: `then` must continue the clock of `first`, whose origin is 1'000'000 ms.
std::vector<PacePoint> joined(std::vector<PacePoint> first, const std::vector<PacePoint>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// `codes` lists the expected holds in order; empty means the game is not held.
struct Case {
    const char* what;
    std::vector<PacePoint> checkpoints;
    std::int64_t game_ms;
    std::vector<std::string> codes;
};

TEST(RunPacing, HoldsWhatTheCheckpointsCannotShowPlayedLive) {
    // The gaps bracket the limit: 30 s without a checkpoint passes (20 s to 50 s), 35 s at the end
    // does not (60 s to 95 s). For speed, 1.34 gives about 0.75 and is held, 1.11 gives about 0.90
    // and is not. Three pauses among 17 intervals leave the median alone.
    const std::vector<Case> cases{
        {"a short game needs no checkpoint", {}, 29'000, {}},
        {"a longer one without any", {}, 95'000, {"unpaced"}},
        {"every 10 s at the game's own pace", every_ten_seconds(180), 185'000, {}},
        {"network jitter of almost a second", with_jitter(every_ten_seconds(180)), 185'000, {}},
        {"the connection dropped midway", every_ten_seconds(30), 120'000, {"unpaced"}},
        {"the end came through the outbox", every_ten_seconds(60), 95'000, {"unpaced"}},
        {"two lost in a row are forgiven",
         joined(every_ten_seconds(20), {{50'000, 1'050'000}, {60'000, 1'060'000}}),
         65'000,
         {}},
        {"a pause of a minute", every_ten_seconds(180, 1, {{5, 60'000}}), 185'000, {}},
        {"pauses in a few intervals",
         every_ten_seconds(180, 1, {{3, 20'000}, {9, 240'000}, {14, 5'000}}),
         185'000,
         {}},
        {"half speed throughout", every_ten_seconds(180, 2), 185'000, {"slow_motion"}},
        {"three quarters speed", every_ten_seconds(180, 1.34), 185'000, {"slow_motion"}},
        {"nine tenths speed: not clearly slow", every_ten_seconds(180, 1.11), 185'000, {}},
        {"half speed, too few intervals to tell", every_ten_seconds(30, 2), 35'000, {}},
        {"half speed, then the connection dropped",
         every_ten_seconds(50, 2),
         120'000,
         {"unpaced", "slow_motion"}},
    };
    for (const auto& test : cases) {
        std::vector<std::string> codes;
        for (const auto& reason : pace_holds(test.checkpoints, test.game_ms)) {
            codes.push_back(reason.code);
            EXPECT_FALSE(reason.detail.empty()) << test.what;
        }
        // Compares the order too: "unpaced" comes before "slow_motion".
        EXPECT_EQ(codes, test.codes) << test.what;
    }
}

TEST(RunPacing, TheReasonsTellTheNumbers) {
    const auto held = pace_holds(every_ten_seconds(50, 2), 120'000);
    // Must stop here on failure, as both elements are read below.
    ASSERT_EQ(held.size(), 2U);
    // The last checkpoint is at 50 s, so 120 - 50 = 70 s are uncovered. Five checkpoints make 4
    // intervals, each 10 s of game in 20 s of wall time: 0.50.
    EXPECT_EQ(held[0].detail, "no checkpoint for 70 s of the game's 120 s");
    EXPECT_EQ(held[1].detail,
              "game time ran at 0.50 of wall time (median of 4 intervals between checkpoints)");
}

}  // namespace
}  // namespace hexbuster::runs
