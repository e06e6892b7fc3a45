#pragma once
// The most events in any stretch of game time of a given length, in fixed memory: events are
// counted in slots of a tenth of a second and the stretch is a whole number of slots, so the
// answer may fall short of the true peak by the events of a slot at each edge, never exceed it.
#include <array>
#include <cstdint>

namespace hexbuster::replay {

class PeakRate {
  public:
    static constexpr std::int64_t slot_nanos = 100'000'000;
    static constexpr std::size_t window_slots = 30;
    static constexpr double window_seconds = static_cast<double>(window_slots * slot_nanos) / 1e9;

    /// One event at `at_nanos`; times never go back.
    void add(std::int64_t at_nanos) {
        const std::int64_t slot = at_nanos / slot_nanos;
        // Slots the window leaves behind are emptied (all of them after a long quiet stretch).
        for (std::int64_t s = current_ + 1; s <= slot && s <= current_ + std::int64_t{window_slots};
             ++s) {
            auto& leaving = counts_[static_cast<std::size_t>(s) % window_slots];
            in_window_ -= leaving;
            leaving = 0;
        }
        if (slot > current_) current_ = slot;
        ++counts_[static_cast<std::size_t>(current_) % window_slots];
        ++in_window_;
        if (in_window_ > peak_) peak_ = in_window_;
    }

    /// The most events in one window, a second.
    double per_second() const { return static_cast<double>(peak_) / window_seconds; }

  private:
    std::array<std::uint32_t, window_slots> counts_{};
    std::int64_t current_ = 0;
    std::uint32_t in_window_ = 0;
    std::uint32_t peak_ = 0;
};

}  // namespace hexbuster::replay
