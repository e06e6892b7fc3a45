#include "game_testing/scripted_player.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include "aim_helper_plugin.hpp"
#include "enemy_plugin.hpp"
#include "player_plugin.hpp"
#include "recources.hpp"

namespace game_testing {

void aim(engine::World& world, std::uint64_t frame, const SetKey& set) {
    using engine::Key;
    const auto [player_entity, player, player_transform] =
        *world.view<Player, engine::Transform>().single();
    float nearest = std::numeric_limits<float>::infinity();
    float turn = 0;
    for (const auto& [entity, enemy, transform] : world.view<Enemy, engine::Transform>()) {
        const float distance = transform.translation.xy().length();
        if (distance >= nearest) continue;
        nearest = distance;
        turn = std::remainder(std::atan2(transform.translation.y, transform.translation.x) -
                                  player_transform.rotation.angle_z(),
                              2 * std::numbers::pi_v<float>);
    }
    const auto [helper_entity, helper, helper_sprite] =
        *world.view<AimHelper, engine::Sprite>().single();
    const bool in_line = helper_sprite.image == world.resource<Images>().aim_helper_red;
    set(Key::ArrowLeft, turn > 0.05f);
    set(Key::KeyD, turn < -0.05f);
    set(Key::Space, in_line && frame % 2 == 0);
    set(Key::ShiftLeft, frame % 3600 < 600);
    set(Key::KeyR, !in_line && player.bullets < 5 && frame % 30 == 0);
}

}  // namespace game_testing
