/*
 * Answers the engine's requests for images and sounds at once with empty results, and keeps the
 * achievements posted during a replay.
 */
#include "replay_platform.hpp"

#include <utility>

#include "engine/assets.hpp"

namespace hexbuster::replay {

void ReplayPlatform::decode_image(engine::AssetServer& server, uint32_t id, std::string_view,
                                  std::span<const uint8_t>) {
    server.image_decoded(id, {});
}

void ReplayPlatform::decode_sound(engine::AssetServer& server, uint32_t id, std::string_view,
                                  std::span<const uint8_t>) {
    server.sound_decoded(id, {});
}

void ReplayPlatform::play_sound(uint32_t playback, uint32_t, std::string_view, float,
                                bool looping) {
    // Looping sounds stay off the list, because everything on it is reported as finished.
    if (!looping) started_.push_back(playback);
}

std::vector<uint32_t> ReplayPlatform::take_finished_sounds(double) {
    // Hands over the list and leaves it empty, so a playback is reported once.
    return std::exchange(started_, {});
}

void ReplayPlatform::post_achievement(uint32_t id) {
    achievements_.push_back(static_cast<int>(id));  // the catalogue's ids, 1 to 7
}

}  // namespace hexbuster::replay
