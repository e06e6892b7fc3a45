#include "game_testing/recorded_game.hpp"

#include <memory>

#include "engine/platform/headless.hpp"
#include "game_testing/scripted_player.hpp"
#include "replay/recorder.hpp"

namespace game_testing {

void leave_alone(engine::World&) {}

PlayedGame play(std::uint64_t seed, std::uint64_t max_frames, std::span<const double> frame_ms,
                void (*between_frames)(engine::World&)) {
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

}  // namespace game_testing
