/*
 * Advances a timer by a time step and counts how often it finished within that step.
 */
#include "engine/timer.hpp"

#include <algorithm>

namespace engine {

void Timer::tick(Duration delta) {
    // A finished one-shot timer stays finished but counts 0 from its next tick on.
    if (mode_ == TimerMode::Once && finished_) {
        times_finished_this_tick_ = 0;
        return;
    }
    elapsed_ += delta;
    finished_ = elapsed_ >= duration_;
    if (!finished_) {
        times_finished_this_tick_ = 0;
        return;
    }
    if (mode_ == TimerMode::Once) {
        elapsed_ = std::min(elapsed_, duration_);
        times_finished_this_tick_ = 1;
        return;
    }
    if (duration_.nanos == 0) {
        // A zero-length repeating timer wraps without bound; report the most it can count.
        times_finished_this_tick_ = UINT32_MAX;
        elapsed_ = {};
        return;
    }
    // With a duration of 100 and 250 elapsed, this counts 2 and carries 50 over.
    times_finished_this_tick_ = static_cast<uint32_t>(elapsed_.nanos / duration_.nanos);
    elapsed_ = {elapsed_.nanos % duration_.nanos};
}

}  // namespace engine
