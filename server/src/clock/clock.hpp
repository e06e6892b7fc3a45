#pragma once
// What time it is, asked of an object rather than the system, so that what turns with the
// calendar (the week's board) can be driven through a chosen time by a test in the same process.

#include <cstdint>

namespace hexbuster::clock {

class Clock {
  public:
    virtual ~Clock() = default;
    // Now in seconds since the Unix epoch.
    virtual std::int64_t now() const = 0;
};

// The system's wall clock.
class SystemClock final : public Clock {
  public:
    std::int64_t now() const override;
};

}  // namespace hexbuster::clock
