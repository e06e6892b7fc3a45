#pragma once
// The game's timer with its exact tick rules (one-shot and repeating).
#include <cstdint>

#include "engine/time.hpp"

namespace engine {

enum class TimerMode : uint8_t { Once, Repeating };

class Timer {
  public:
    Timer() = default;
    Timer(Duration duration, TimerMode mode) : duration_(duration), mode_(mode) {}
    /// Game durations are whole milliseconds, so each ends on the fixed step that exact
    /// arithmetic gives (a 32-bit float of seconds would not: 0.15 s is 150,000,006 ns as one).
    static Timer from_millis(int64_t millis, TimerMode mode) {
        return Timer(Duration::from_millis(millis), mode);
    }

    /// Advances by `delta`:
    /// - a finished one-shot only resets the count to 0;
    /// - otherwise elapsed grows and the timer finishes once elapsed reaches the duration;
    /// - a one-shot that finishes clamps elapsed to the duration and counts 1;
    /// - a repeating timer that finishes counts the whole durations in elapsed, keeps the
    ///   remainder, and is finished only in the ticks in which it wraps;
    /// - a timer that does not finish counts 0.
    void tick(Duration delta);

    bool finished() const { return finished_; }
    /// Completed at least once in the latest tick.
    bool just_finished() const { return times_finished_this_tick_ != 0; }
    uint32_t times_finished_this_tick() const { return times_finished_this_tick_; }

    Duration elapsed() const { return elapsed_; }
    float elapsed_secs() const { return elapsed_.as_secs_f32(); }
    Duration duration() const { return duration_; }
    TimerMode mode() const { return mode_; }

    /// Back to elapsed 0, not finished.
    void reset() { *this = Timer(duration_, mode_); }

  private:
    Duration duration_;
    Duration elapsed_;
    TimerMode mode_ = TimerMode::Once;
    bool finished_ = false;
    uint32_t times_finished_this_tick_ = 0;
};

}  // namespace engine
