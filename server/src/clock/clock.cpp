/*
 * Answers the current time by passing on unix_seconds, keeping no state.
 */
#include "clock/clock.hpp"

#include "clock/utc_clock.hpp"

namespace hexbuster::clock {

std::int64_t SystemClock::now() const {
    return unix_seconds();
}

}  // namespace hexbuster::clock
