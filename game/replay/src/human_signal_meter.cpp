#include "human_signal_meter.hpp"

#include <cmath>
#include <numbers>

#include "aim_helper_plugin.hpp"
#include "enemy_plugin.hpp"
#include "engine/input.hpp"
#include "player_plugin.hpp"
#include "recources.hpp"

namespace hexbuster::replay {
namespace {

/// Reactions are looked for this long; a player who turns later was busy with something else.
constexpr std::int64_t reaction_window_nanos = 1'500'000'000;
/// A reaction counts from rest: no turn key held or changed for this long before.
constexpr std::int64_t rest_nanos = 300'000'000;
/// A turn let go in the frame after the aim helper turned red counts as on its onset only when it
/// came sooner than this after: on a slow screen a person's release lands in the next frame too.
constexpr std::int64_t onset_within_nanos = 100'000'000;
constexpr double reaction_bin_ms = 1;
/// A new nearest enemy closer than this to the line of fire needs no turn.
constexpr float needs_a_turn_rad = 0.1f;
/// Stop angles are told apart to a thousandth of a radian within half a radian either side.
constexpr double stop_angle_range_rad = 0.5;
constexpr double stop_angle_bin_rad = 0.001;

constexpr std::uint8_t left_a = 1;
constexpr std::uint8_t left_arrow = 2;
constexpr std::uint8_t right_d = 4;
constexpr std::uint8_t right_arrow = 8;

/// The turn-key bit of a key (the game turns left with A or the left arrow, right with D or the
/// right arrow); 0 for other keys.
std::uint8_t turn_key_bit(std::uint8_t key) {
    switch (static_cast<engine::Key>(key)) {
        case engine::Key::KeyA:
            return left_a;
        case engine::Key::ArrowLeft:
            return left_arrow;
        case engine::Key::KeyD:
            return right_d;
        case engine::Key::ArrowRight:
            return right_arrow;
        default:
            return 0;
    }
}

Reactions summary(const Histogram& reactions) {
    if (reactions.count() == 0) return {};
    // The upper edges: reactions told a little long rather than a little short.
    return {reactions.count(), reactions.quantile(0.5).upper, reactions.quantile(0.75).upper};
}

}  // namespace

HumanSignalMeter::HumanSignalMeter()
    : arrival_reactions_(0, static_cast<double>(reaction_window_nanos) / 1e6, reaction_bin_ms),
      switch_reactions_(0, static_cast<double>(reaction_window_nanos) / 1e6, reaction_bin_ms),
      stop_angles_(-stop_angle_range_rad, stop_angle_range_rad, stop_angle_bin_rad) {}

int HumanSignalMeter::turn_direction() const {
    const bool left = (turn_keys_ & (left_a | left_arrow)) != 0;
    const bool right = (turn_keys_ & (right_d | right_arrow)) != 0;
    if (left == right) return 0;
    return left ? 1 : -1;
}

bool HumanSignalMeter::at_rest() const {
    return turn_keys_ == 0 && now_nanos_ - turn_keys_changed_nanos_ >= rest_nanos;
}

void HumanSignalMeter::keys(const Frame& frame) {
    ++frame_;
    now_nanos_ += frame.delta_nanos;
    if (awaited_.active && now_nanos_ - awaited_.since_nanos > reaction_window_nanos)
        awaited_.active = false;

    const int before = turn_direction();
    for (const KeyTransition& transition : frame.keys()) {
        if (transition.key == static_cast<std::uint8_t>(engine::Key::Space) && transition.down) {
            ++space_presses_;
            taps_.add(now_nanos_);
        }
        if (const std::uint8_t bit = turn_key_bit(transition.key)) {
            turn_keys_ =
                static_cast<std::uint8_t>(transition.down ? turn_keys_ | bit : turn_keys_ & ~bit);
            turn_keys_changed_nanos_ = now_nanos_;
        }
    }
    const int after = turn_direction();
    if (after == before) return;
    if (before != 0 && after == 0) turn_ended(before);
    if (after != 0 && awaited_.active && after == awaited_.direction) {
        const double millis = static_cast<double>(now_nanos_ - awaited_.since_nanos) / 1e6;
        (awaited_.arrival ? arrival_reactions_ : switch_reactions_).add(millis);
        awaited_.active = false;
    }
}

void HumanSignalMeter::turn_ended(int direction) {
    if (!sight_.enemy) return;
    ++turn_stops_;
    // Positive while the turn still falls short of the nearest enemy, negative once past it.
    stop_angles_.add(static_cast<double>(sight_.turn) * direction);
    if (red_onset_frame_ != 0 && red_onset_frame_ + 1 == frame_ &&
        now_nanos_ - red_onset_nanos_ < onset_within_nanos)
        ++stops_on_red_onset_;
}

void HumanSignalMeter::look(engine::World& world) {
    const auto player = world.view<Player, engine::Transform>().single();
    const auto helper = world.view<AimHelper, engine::Sprite>().single();
    const Images* images = world.try_resource<Images>();
    if (!player || !helper || !images) {
        sight_ = {};
        awaited_.active = false;
        return;
    }
    Sight seen;
    seen.red = std::get<2>(*helper).image == images->aim_helper_red;
    float nearest = INFINITY;
    engine::Vec2 at{};
    for (const auto& [entity, enemy, transform] : world.view<Enemy, engine::Transform>()) {
        const engine::Vec2 position = transform.translation.xy();
        const float squared = position.x * position.x + position.y * position.y;
        if (!(squared < nearest)) continue;
        nearest = squared;
        seen.nearest = entity;
        at = position;
    }
    seen.enemy = nearest < INFINITY;
    if (seen.enemy) {
        const float facing = std::get<2>(*player).rotation.angle_z();
        seen.turn = std::remainder(std::atan2(at.y, at.x) - facing, 2 * std::numbers::pi_v<float>);
    }

    if (seen.red && !sight_.red) {
        red_onset_frame_ = frame_;
        red_onset_nanos_ = now_nanos_;
    }
    if (!seen.enemy)
        awaited_.active = false;
    else if (!sight_.enemy || seen.nearest != sight_.nearest)
        new_nearest(seen, !sight_.enemy);
    sight_ = seen;
}

void HumanSignalMeter::new_nearest(const Sight& seen, bool field_was_empty) {
    const int needed = std::fabs(seen.turn) < needs_a_turn_rad ? 0 : seen.turn > 0 ? 1 : -1;
    // No turn needed, or the player not at rest: no reaction to tell.
    if (needed == 0 || !at_rest()) {
        awaited_.active = false;
        return;
    }
    awaited_ = {true, field_was_empty, needed, now_nanos_};
}

HumanSignals HumanSignalMeter::signals() const {
    HumanSignals signals;
    signals.arrivals = summary(arrival_reactions_);
    signals.switches = summary(switch_reactions_);
    signals.space_presses = space_presses_;
    signals.peak_taps_per_second = taps_.per_second();
    signals.turn_stops = turn_stops_;
    signals.stops_on_red_onset = stops_on_red_onset_;
    // The outer edges: a spread told a little wide rather than a little narrow.
    signals.stop_spread_rad =
        stop_angles_.count() ? stop_angles_.quantile(0.75).upper - stop_angles_.quantile(0.25).lower
                             : 0;
    return signals;
}

}  // namespace hexbuster::replay
