/*
 * Checks how a timer adds up time, when it counts as finished, and how one-shot and repeating
 * timers differ. Most rules sit in a table: each case feeds a fresh timer a list of ticks and
 * compares its whole visible state after each one. Two further tests cover replacing a timer and
 * the rounding of fixed steps to milliseconds.
 */
#include "engine/timer.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Duration;
using engine::Timer;
using engine::TimerMode;

// `delta_ms` is the input; the other fields are the state expected right after that tick.
struct Tick {
    int64_t delta_ms;
    int64_t elapsed_ms;
    bool finished;
    uint32_t times;
};

// Ticks of one case build on each other, as they all go to the same timer. `rule` is only text for
// the failure message.
struct TimerCase {
    const char* rule;
    int64_t duration_ms;
    TimerMode mode;
    std::vector<Tick> ticks;
};

class TimerRules : public testing::TestWithParam<TimerCase> {};

TEST_P(TimerRules, Hold) {
    const TimerCase& c = GetParam();
    Timer timer(Duration::from_millis(c.duration_ms), c.mode);
    for (std::size_t i = 0; i < c.ticks.size(); ++i) {
        const Tick& t = c.ticks[i];
        timer.tick(Duration::from_millis(t.delta_ms));
        // Adds the rule and the tick number to failures until the end of this loop pass.
        SCOPED_TRACE(testing::Message() << c.rule << ", tick " << i);
        EXPECT_EQ(timer.elapsed(), Duration::from_millis(t.elapsed_ms));
        EXPECT_EQ(timer.finished(), t.finished);
        EXPECT_EQ(timer.times_finished_this_tick(), t.times);
        // Holds for each row: just finished means that the count for this tick isn't zero.
        EXPECT_EQ(timer.just_finished(), t.times != 0);
    }
}

// The one-shot reaches 600 + 600 = 1200 and is clamped to 1000; a later tick leaves it finished
// but with count 0. The repeating timer wraps instead: 700 + 700 leaves 400, and 3500 leaves 500
// with a count of 3. Another 500 lands exactly on the duration, which counts as a wrap and leaves
// 0.
INSTANTIATE_TEST_SUITE_P(
    Table, TimerRules,
    testing::Values(
        TimerCase{"a one-shot that has not reached its duration counts 0",
                  1000,
                  TimerMode::Once,
                  {{400, 400, false, 0}, {400, 800, false, 0}}},
        TimerCase{"a one-shot finishing clamps elapsed and counts 1, then only resets the count",
                  1000,
                  TimerMode::Once,
                  {{600, 600, false, 0}, {600, 1000, true, 1}, {600, 1000, true, 0}}},
        TimerCase{
            "reaching the duration exactly finishes", 500, TimerMode::Once, {{500, 500, true, 1}}},
        TimerCase{"a one-shot of 0 s finishes and just finishes at its first tick",
                  0,
                  TimerMode::Once,
                  {{16, 0, true, 1}, {16, 0, true, 0}}},
        TimerCase{"a repeating timer keeps the remainder and is finished only when it wraps",
                  1000,
                  TimerMode::Repeating,
                  {{700, 700, false, 0}, {700, 400, true, 1}, {500, 900, false, 0}}},
        TimerCase{"a repeating timer counts every whole duration of a long tick",
                  1000,
                  TimerMode::Repeating,
                  {{3500, 500, true, 3}, {500, 0, true, 1}}}));

TEST(Timer, ReplacingATimerRestartsItAtZero) {
    Timer timer = Timer::from_millis(1000, TimerMode::Once);
    timer.tick(Duration::from_millis(900));
    timer = Timer::from_millis(1000, TimerMode::Once);
    EXPECT_EQ(timer.elapsed(), Duration{});
    EXPECT_FALSE(timer.finished());
}

TEST(Timer, SixFixedStepsAreAHundredWholeMilliseconds) {
    // The turret's turn gate compares elapsed whole milliseconds with 99.
    Timer timer = Timer::from_millis(500, TimerMode::Once);
    // The step must not be rounded down: six steps slightly short of 1/60 s would add up to just
    // under 100 ms and read as 99, since as_millis() drops the fraction.
    const Duration step = Duration::from_secs_f64(1.0 / 60);
    for (int i = 0; i < 5; ++i) timer.tick(step);
    // Five steps are 83.3 ms.
    EXPECT_EQ(timer.elapsed().as_millis(), 83);
    timer.tick(step);
    EXPECT_EQ(timer.elapsed().as_millis(), 100);
}

}  // namespace
