/*
 * Turns the world into key presses for a scripted player. look() reduces the world to a Sight,
 * which either aim() maps straight to keys in the same frame, or HumanHands works through with
 * delays of its own. Which path a ScriptedPlayer takes is fixed at construction by whether it
 * holds hands.
 */
#include "game_testing/scripted_player.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include "aim_helper_plugin.hpp"
#include "enemy_plugin.hpp"
#include "human_hands.hpp"
#include "player_plugin.hpp"
#include "recources.hpp"

namespace game_testing {

// Needs a player and an aim helper in the world, as both single() results are dereferenced. With
// no enemy, turn stays 0 and enemy false.
Sight look(engine::World& world) {
    const auto [player_entity, player, player_transform] =
        *world.view<Player, engine::Transform>().single();
    Sight sight;
    sight.bullets = player.bullets;
    float nearest = std::numeric_limits<float>::infinity();
    for (const auto& [entity, enemy, transform] : world.view<Enemy, engine::Transform>()) {
        // Distance is measured from the world's origin, not from the player's transform; on a tie
        // the enemy met first stays.
        const float distance = transform.translation.xy().length();
        if (distance >= nearest) continue;
        nearest = distance;
        sight.enemy = true;
        sight.nearest = entity;
        // The remainder picks the shorter way round: an enemy at 170° with the turret at -170°
        // gives 340°, which becomes -20°, a clockwise turn.
        sight.turn = std::remainder(std::atan2(transform.translation.y, transform.translation.x) -
                                        player_transform.rotation.angle_z(),
                                    2 * std::numbers::pi_v<float>);
    }
    const auto [helper_entity, helper, helper_sprite] =
        *world.view<AimHelper, engine::Sprite>().single();
    sight.in_line = helper_sprite.image == world.resource<Images>().aim_helper_red;
    return sight;
}

void aim(engine::World& world, std::uint64_t frame, const SetKey& set) {
    using engine::Key;
    // Every key is set on every frame, so one whose condition has lapsed is released without extra
    // state. Space goes down on even frames and up on odd ones, making separate presses, and fast
    // fire is held for the first 600 of each 3600 frames.
    const Sight sight = look(world);
    set(Key::ArrowLeft, sight.turn > 0.05f);
    set(Key::KeyD, sight.turn < -0.05f);
    set(Key::Space, sight.in_line && frame % 2 == 0);
    set(Key::ShiftLeft, frame % 3600 < 600);
    set(Key::KeyR, !sight.in_line && sight.bullets < 5 && frame % 30 == 0);
}

std::string_view kind_name(PlayerKind kind) {
    switch (kind) {
        case PlayerKind::FramePerfect:
            return "frame-perfect";
        case PlayerKind::HumanLimited:
            return "human-limited";
        case PlayerKind::QuickHuman:
            return "quick human";
        case PlayerKind::DelayedPerfectStops:
            return "delayed, perfect stops";
        case PlayerKind::MachineTapping:
            return "machine tapping";
    }
    return "?";
}

namespace {

// The values are fastest and slowest reaction in ms, stops_on_red, machine_taps. FramePerfect is
// listed only to complete the switch, since the constructor makes no hands for it.
HandTraits traits_of(PlayerKind kind) {
    switch (kind) {
        case PlayerKind::QuickHuman:
            return {130, 200, false, false};
        case PlayerKind::DelayedPerfectStops:
            return {150, 400, true, false};
        case PlayerKind::MachineTapping:
            return {180, 320, false, true};
        case PlayerKind::FramePerfect:
        case PlayerKind::HumanLimited:
            break;
    }
    return {180, 320, false, false};
}

}  // namespace

ScriptedPlayer::ScriptedPlayer(PlayerKind kind, std::uint64_t seed) {
    if (kind != PlayerKind::FramePerfect)
        hands_ = std::make_unique<HumanHands>(traits_of(kind), seed);
}
// Defaulted here because unique_ptr needs the complete HumanHands to delete it, and the public
// header only declares that class.
ScriptedPlayer::ScriptedPlayer(ScriptedPlayer&&) noexcept = default;
ScriptedPlayer& ScriptedPlayer::operator=(ScriptedPlayer&&) noexcept = default;
ScriptedPlayer::~ScriptedPlayer() = default;

void ScriptedPlayer::keys(engine::World& world, std::uint64_t frame, double now_ms,
                          const SetKey& set) {
    if (!hands_) {
        aim(world, frame, set);
        return;
    }
    hands_->keys(look(world), frame, now_ms, set);
}

}  // namespace game_testing
