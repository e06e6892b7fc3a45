#pragma once
// A whole game played natively by a scripted player and recorded as the module records it, with
// what the page would have seen: the tests' and benchmarks' source of real recordings.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

#include "aim_helper_plugin.hpp"
#include "enemy_plugin.hpp"
#include "engine/engine.hpp"
#include "engine/platform/headless.hpp"
#include "player_plugin.hpp"
#include "replay/recorder.hpp"
#include "replay/recording.hpp"

namespace recorded_game {

struct PlayedGame {
    std::vector<std::uint8_t> recording;
    bool ended = false;
    std::uint32_t score = 0;
    std::vector<int> achievements;
    std::uint64_t steps = 0;
    std::uint64_t frames = 0;
    double seconds = 0;  ///< real time the frames covered
};

/// Frame lengths of an uneven screen (6.9 to 25 ms), cycled.
inline constexpr std::array<double, 8> uneven_frames = {16.7, 16.6, 16.7, 6.9,
                                                        25.0, 16.7, 8.3,  16.6};

/// A good player's hands at `frame`: turn towards the nearest enemy, tap Space while one is in
/// line, reload when low, and use fast fire now and then. `set(key, down)` puts a key down or up.
template <class SetKey>
void aim(engine::World& world, std::uint64_t frame, SetKey&& set) {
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

/// Does nothing to the world between frames.
inline void leave_alone(engine::World&) {}

/// A game of that player until it ends or `max_frames` have run; `between_frames` may change the
/// world before each frame (a recording of such a game replays only with the same changes).
inline PlayedGame play(std::uint64_t seed, std::uint64_t max_frames,
                       std::span<const double> frame_ms = uneven_frames,
                       void (*between_frames)(engine::World&) = leave_alone) {
    auto platform = std::make_unique<engine::HeadlessPlatform>();
    const engine::HeadlessPlatform& seen = *platform;
    engine::App app(std::move(platform), seed);
    build_game(app);
    app.startup();
    hexbuster::replay::Recorder recorder(seed, std::size_t{64} << 20);
    auto& keys = app.world().resource<engine::Keyboard>();
    PlayedGame game;
    for (; game.frames < max_frames && !app.exit_requested(); ++game.frames) {
        between_frames(app.world());
        aim(app.world(), game.frames,
            [&](engine::Key key, bool down) { recorder.key(keys, key, down); });
        const engine::Duration delta = recorder.frame(frame_ms[game.frames % frame_ms.size()]);
        game.seconds += delta.as_secs_f64();
        app.update(delta);
    }
    game.recording = recorder.bytes();
    game.steps = app.fixed_steps_run();
    bool score_reported = false;
    for (const auto& call : seen.bridge_calls()) {
        if (call.call == "postAchievement")
            game.achievements.push_back(static_cast<int>(*call.arg));
        if (call.call == "updateScore") {
            game.score = *call.arg;
            score_reported = true;
        }
        if (call.call == "endGame") game.ended = score_reported;
    }
    return game;
}

}  // namespace recorded_game
