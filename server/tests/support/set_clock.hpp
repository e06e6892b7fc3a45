#pragma once
// A clock that says what it is set to, for driving the boards through the turn of a week.

#include <atomic>
#include <cstdint>

#include "clock/clock.hpp"

namespace hexbuster::testing {

class SetClock final : public clock::Clock {
  public:
    explicit SetClock(std::int64_t now) : now_(now) {}
    std::int64_t now() const override { return now_; }
    void set(std::int64_t now) { now_ = now; }

  private:
    std::atomic<std::int64_t> now_;
};

}  // namespace hexbuster::testing
