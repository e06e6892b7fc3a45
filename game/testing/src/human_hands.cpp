#include "human_hands.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game_testing {
namespace {

using engine::Key;

/// A held turn key turns the turret at about 120° a second (the key's turn and its coast each
/// step); a person judges a turn's length by that, knowing nothing of the coast after the release.
constexpr double turn_rad_per_ms = 2 * std::numbers::pi / 3 / 1000;
/// Closer than this to the line of fire, a person does not start a turn.
constexpr float close_enough_rad = 0.08f;
/// A person's taps: 170-280 ms apart (at most about 6 a second), each held 40-100 ms.
constexpr float shortest_tap_gap_ms = 170;
constexpr float longest_tap_gap_ms = 280;
constexpr float shortest_tap_ms = 40;
constexpr float longest_tap_ms = 100;
/// Reloads with this few shots left, holding R as long as a tap.
constexpr int reload_below = 4;
/// A turn that waits for red gives up after this long.
constexpr double longest_turn_ms = 3000;
/// After asking for a reload, a person waits this long before asking again.
constexpr double reload_gap_ms = 1200;

}  // namespace

HumanHands::HumanHands(HandTraits traits, std::uint64_t seed)
    : traits_(traits), rng_(seed ^ 0x68756d616e68616eull) {
    fire_delay_ms_ = reaction();
}

float HumanHands::reaction() {
    return rng_.uniform_float(traits_.fastest_reaction_ms, traits_.slowest_reaction_ms);
}

void HumanHands::keys(const Sight& sight, std::uint64_t frame, double now_ms, const SetKey& set) {
    turn(sight, now_ms, set);
    tap(sight, frame, now_ms, set);
}

void HumanHands::turn(const Sight& sight, double now_ms, const SetKey& set) {
    const bool needs_turn =
        sight.enemy && !sight.in_line && std::fabs(sight.turn) > close_enough_rad;
    switch (turning_) {
        case Turning::Watching:
            if (!needs_turn) return;
            target_ = sight.nearest;
            until_ms_ = now_ms + reaction();
            turning_ = Turning::Reacting;
            return;
        case Turning::Reacting:
            if (!needs_turn) {
                turning_ = Turning::Watching;
                return;
            }
            if (now_ms < until_ms_) return;
            // Another enemy came nearer meanwhile: it takes a reaction of its own.
            if (sight.nearest != target_) {
                target_ = sight.nearest;
                until_ms_ = now_ms + reaction();
                return;
            }
            direction_ = sight.turn > 0 ? 1 : -1;
            // Judged by eye, or (stopping on red) a deadline.
            until_ms_ = now_ms + (traits_.stops_on_red
                                      ? longest_turn_ms
                                      : std::max(40.0, std::fabs(sight.turn) / turn_rad_per_ms *
                                                           rng_.uniform_float(0.8f, 1.3f)));
            set(direction_ > 0 ? Key::ArrowLeft : Key::ArrowRight, true);
            turning_ = Turning::Holding;
            return;
        case Turning::Holding: {
            const bool done =
                now_ms >= until_ms_ || (traits_.stops_on_red && (sight.in_line || !sight.enemy));
            if (!done) return;
            set(direction_ > 0 ? Key::ArrowLeft : Key::ArrowRight, false);
            // The turret coasts on a little; a person looks again once it has.
            until_ms_ = now_ms + rng_.uniform_float(150, 300);
            turning_ = Turning::Settling;
            return;
        }
        case Turning::Settling:
            if (now_ms >= until_ms_) turning_ = Turning::Watching;
            return;
    }
}

bool HumanHands::wants_to_fire(const Sight& sight, double now_ms) {
    if (sight.in_line != saw_in_line_) {
        saw_in_line_ = sight.in_line;
        in_line_changed_ms_ = now_ms;
        fire_delay_ms_ = reaction();
    }
    // The finger follows the aim helper a reaction late, both when it turns red and when it
    // stops being red.
    const bool noticed = now_ms - in_line_changed_ms_ >= fire_delay_ms_;
    return noticed ? saw_in_line_ : !saw_in_line_;
}

void HumanHands::tap(const Sight& sight, std::uint64_t frame, double now_ms, const SetKey& set) {
    const bool firing = wants_to_fire(sight, now_ms);
    if (traits_.machine_taps) {
        set(Key::Space, sight.in_line && frame % 2 == 0);
    } else if (space_down_) {
        if (now_ms >= space_up_at_ms_) {
            set(Key::Space, false);
            space_down_ = false;
        }
    } else if (firing && now_ms >= next_tap_ms_) {
        set(Key::Space, true);
        space_down_ = true;
        space_up_at_ms_ = now_ms + rng_.uniform_float(shortest_tap_ms, longest_tap_ms);
        next_tap_ms_ = now_ms + rng_.uniform_float(shortest_tap_gap_ms, longest_tap_gap_ms);
    }

    if (reload_down_) {
        if (now_ms >= reload_up_at_ms_) {
            set(Key::KeyR, false);
            reload_down_ = false;
        }
    } else if (!firing && !space_down_ && sight.bullets < reload_below &&
               now_ms >= next_reload_ms_) {
        set(Key::KeyR, true);
        reload_down_ = true;
        reload_up_at_ms_ = now_ms + rng_.uniform_float(shortest_tap_ms, longest_tap_ms);
        next_reload_ms_ = now_ms + reload_gap_ms;
    }
}

}  // namespace game_testing
