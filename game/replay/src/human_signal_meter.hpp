#pragma once
// Measures HumanSignals (replay/human_signals.hpp) while a replay runs: each frame's keys are
// related to what the world showed when the frame began, the world as the previous frame left it.
#include <cstdint>

#include "engine/entity.hpp"
#include "engine/world.hpp"
#include "histogram.hpp"
#include "peak_rate.hpp"
#include "replay/human_signals.hpp"
#include "replay/recording.hpp"

namespace hexbuster::replay {

class HumanSignalMeter {
  public:
    HumanSignalMeter();

    /// A frame about to run: its length and the keys the player pressed while the previous
    /// frame's picture was shown.
    void keys(const Frame& frame);
    /// The world after that frame; only needed when the frame ran a fixed step (otherwise nothing
    /// in the world changed).
    void look(engine::World& world);

    HumanSignals signals() const;

  private:
    /// What a look saw.
    struct Sight {
        bool enemy = false;  ///< an enemy on the field
        engine::Entity nearest;
        float turn = 0;  ///< radians to turn to face the nearest, counter-clockwise positive
        bool red = false;
    };
    /// A new nearest enemy, waiting for the turret to turn towards it.
    struct Awaited {
        bool active = false;
        bool arrival = false;  ///< it came onto an empty field
        int direction = 0;     ///< +1 counter-clockwise (left), -1 clockwise
        std::int64_t since_nanos = 0;
    };

    int turn_direction() const;
    bool at_rest() const;
    void turn_ended(int direction);
    void new_nearest(const Sight& seen, bool field_was_empty);

    std::int64_t now_nanos_ = 0;  ///< end of the latest frame
    std::uint64_t frame_ = 0;     ///< frames so far
    std::uint8_t turn_keys_ = 0;  ///< the four turn keys held, one bit each
    std::int64_t turn_keys_changed_nanos_ = 0;
    Sight sight_;
    std::uint64_t red_onset_frame_ = 0;  ///< the frame that last turned the aim helper red
    std::int64_t red_onset_nanos_ = 0;   ///< and its end
    Awaited awaited_;

    Histogram arrival_reactions_;
    Histogram switch_reactions_;
    Histogram stop_angles_;
    PeakRate taps_;
    std::uint32_t space_presses_ = 0;
    std::uint32_t turn_stops_ = 0;
    std::uint32_t stops_on_red_onset_ = 0;
};

}  // namespace hexbuster::replay
