#pragma once
// Time is counted in integer nanoseconds so that sums of steps are exact and the same in every
// build.
#include <compare>
#include <cstdint>

namespace engine {

struct Duration {
    int64_t nanos = 0;

    static Duration from_secs_f64(double seconds);
    static constexpr Duration from_millis(int64_t ms) { return {ms * 1'000'000}; }

    float as_secs_f32() const { return static_cast<float>(static_cast<double>(nanos) / 1e9); }
    double as_secs_f64() const { return static_cast<double>(nanos) / 1e9; }
    /// Whole milliseconds, rounded down.
    int64_t as_millis() const { return nanos / 1'000'000; }

    friend constexpr Duration operator+(Duration a, Duration b) { return {a.nanos + b.nanos}; }
    friend constexpr Duration operator-(Duration a, Duration b) { return {a.nanos - b.nanos}; }
    Duration& operator+=(Duration other) {
        nanos += other.nanos;
        return *this;
    }
    Duration& operator-=(Duration other) {
        nanos -= other.nanos;
        return *this;
    }
    friend constexpr auto operator<=>(Duration, Duration) = default;
};

/// Resource: the time delta seen by the running stage (the frame's real delta in the frame stage,
/// exactly one fixed step in the fixed stage) and the game time elapsed so far.
struct Time {
    Duration delta;
    Duration elapsed;

    float delta_secs() const { return delta.as_secs_f32(); }
    float elapsed_secs() const { return elapsed.as_secs_f32(); }
};

}  // namespace engine
