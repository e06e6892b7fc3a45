// The app's audio bookkeeping: sound-player entities become platform playbacks and back.
#include "engine/audio.hpp"

#include <vector>

#include "engine/app.hpp"

namespace engine {
namespace {
/// Marks a player whose playback has started.
struct Playback {
    uint32_t id;
};
}  // namespace

void App::start_new_sounds() {
    const AssetServer& assets = world_.resource<AssetServer>();
    std::vector<std::pair<Entity, uint32_t>> started;
    for (auto [entity, player] : world_.view<AudioPlayer>().without<Playback>()) {
        // A sound that has not arrived yet starts when it does.
        if (assets.sound(player.sound) == nullptr) continue;
        const uint32_t id = next_playback_++;
        platform_->play_sound(id, player.sound.id, assets.path(player.sound),
                              player.settings.volume, player.settings.mode == PlaybackMode::Loop);
        started.emplace_back(entity, id);
    }
    for (const auto& [entity, id] : started) {
        world_.insert(entity, Playback{id});
        playbacks_.emplace(id, entity);
    }
}

void App::retire_sounds(double frame_secs) {
    for (const uint32_t id : platform_->take_finished_sounds(frame_secs)) {
        const auto running = playbacks_.find(id);
        if (running == playbacks_.end()) continue;
        const Entity entity = running->second;
        playbacks_.erase(running);
        const AudioPlayer* player = world_.get<AudioPlayer>(entity);
        if (player && player->settings.mode == PlaybackMode::Once) world_.despawn(entity);
    }
    // Despawning a player stops its sound.
    for (auto it = playbacks_.begin(); it != playbacks_.end();) {
        if (world_.has<Playback>(it->second)) {
            ++it;
            continue;
        }
        platform_->stop_sound(it->first);
        it = playbacks_.erase(it);
    }
}

}  // namespace engine
