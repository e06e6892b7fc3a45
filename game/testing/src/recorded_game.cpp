/*
 * Runs a game on a headless platform and gathers its recording together with what the page would
 * have been told. In each frame the hands set keys through the recorder, the recorder takes the
 * frame's length, and only then does the app advance. Score, achievements and the ending are read
 * from the platform's bridge calls once the loop is over.
 */
#include "game_testing/recorded_game.hpp"

#include <memory>

#include "engine/platform/headless.hpp"
#include "replay/recorder.hpp"

namespace game_testing {

void leave_alone(engine::World&) {}

PlayedGame play(const Hands& hands, std::uint64_t seed, std::uint64_t max_frames,
                std::span<const double> frame_ms, void (*between_frames)(engine::World&)) {
    auto platform = std::make_unique<engine::HeadlessPlatform>();
    // The app takes ownership of the platform, so this reference is the way back to its bridge
    // calls after the loop.
    const engine::HeadlessPlatform& seen = *platform;
    engine::App app(std::move(platform), seed);
    build_game(app);
    app.startup();
    hexbuster::replay::Recorder recorder(seed, std::size_t{64} << 20);
    auto& keys = app.world().resource<engine::Keyboard>();
    PlayedGame game;
    Checkpoint settled{recorder.settled_size(), 0};
    double next_checkpoint = checkpoint_every_seconds;
    for (; game.frames < max_frames && !app.exit_requested(); ++game.frames) {
        between_frames(app.world());
        hands(app.world(), game.frames, game.seconds * 1000,
              [&](engine::Key key, bool down) { recorder.key(keys, key, down); });
        // Lengths repeat in order, so frame_ms must not be empty. The app advances by the duration
        // the recorder returns, and the step count read before update() covers earlier frames
        // only.
        const engine::Duration delta = recorder.frame(frame_ms[game.frames % frame_ms.size()]);
        // A frame that starts a token settles every frame before it (the recorder stays far below
        // its cap here, so the latest token always moves the settled length).
        if (recorder.settled_size() != settled.length)
            settled = {recorder.settled_size(), app.fixed_steps_run()};
        game.seconds += delta.as_secs_f64();
        app.update(delta);
        // The deadline moves on even if the settled prefix has not grown, so the same length is
        // not posted twice.
        if (game.seconds >= next_checkpoint) {
            if (game.checkpoints.empty() || game.checkpoints.back().length < settled.length)
                game.checkpoints.push_back(settled);
            next_checkpoint += checkpoint_every_seconds;
        }
    }
    game.recording = recorder.bytes();
    game.steps = app.fixed_steps_run();
    bool score_reported = false;
    // An endGame counts as an ending only if an updateScore came before it; a later updateScore
    // replaces the score.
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

PlayedGame play(PlayerKind kind, std::uint64_t seed, std::uint64_t max_frames,
                std::span<const double> frame_ms, void (*between_frames)(engine::World&)) {
    ScriptedPlayer player(kind, seed);
    return play([&](engine::World& world, std::uint64_t frame, double now_ms,
                    const SetKey& set) { player.keys(world, frame, now_ms, set); },
                seed, max_frames, frame_ms, between_frames);
}

}  // namespace game_testing
