#pragma once
// A person's hands as a script: what it sees starts a reaction that takes a person's time, a
// turn's length is judged by eye, Space is tapped at a person's pace. Traits make the kinds that
// lie between a person and a machine.
#include <cstdint>

#include "engine/rng.hpp"
#include "game_testing/scripted_player.hpp"

namespace game_testing {

struct HandTraits {
    float fastest_reaction_ms;
    float slowest_reaction_ms;
    bool stops_on_red;  ///< a turn ends the frame the aim helper is seen red, not when judged
    bool machine_taps;  ///< Space every other frame while the aim helper is red
};

class HumanHands {
  public:
    HumanHands(HandTraits traits, std::uint64_t seed);

    void keys(const Sight& sight, std::uint64_t frame, double now_ms, const SetKey& set);

  private:
    enum class Turning : std::uint8_t { Watching, Reacting, Holding, Settling };

    float reaction();
    void turn(const Sight& sight, double now_ms, const SetKey& set);
    bool wants_to_fire(const Sight& sight, double now_ms);
    void tap(const Sight& sight, std::uint64_t frame, double now_ms, const SetKey& set);

    HandTraits traits_;
    engine::Rng rng_;

    Turning turning_ = Turning::Watching;
    engine::Entity target_;
    int direction_ = 0;    ///< +1 left, -1 right, while holding
    double until_ms_ = 0;  ///< when the current reaction, hold or settling ends

    bool saw_in_line_ = false;
    double in_line_changed_ms_ = 0;
    float fire_delay_ms_ = 0;  ///< how long the finger takes to follow a change of the aim helper
    bool space_down_ = false;
    double space_up_at_ms_ = 0;
    double next_tap_ms_ = 0;
    bool reload_down_ = false;
    double reload_up_at_ms_ = 0;
    double next_reload_ms_ = 0;
};

}  // namespace game_testing
