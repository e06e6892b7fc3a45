/*
 * Turns engine requests into calls to the page, splitting views and spans into an address and a
 * 32-bit length. Two vectors carry state between calls: ended playbacks gather in finished_ until
 * take_finished_sounds hands them over, and present leaves the encoded draw list in frame_, to be
 * fetched through frame().
 */
#include "web_platform.hpp"

#include "page_imports.hpp"

namespace engine::web {

void WebPlatform::log(LogLevel level, std::string_view text) {
    page_log(static_cast<uint32_t>(level), text.data(), static_cast<uint32_t>(text.size()));
}

void WebPlatform::decode_image(AssetServer&, uint32_t id, std::string_view,
                               std::span<const uint8_t> bytes) {
    page_decode_image(id, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void WebPlatform::decode_sound(AssetServer&, uint32_t id, std::string_view,
                               std::span<const uint8_t> bytes) {
    page_decode_sound(id, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void WebPlatform::play_sound(uint32_t playback, uint32_t sound, std::string_view, float volume,
                             bool looping) {
    page_play_sound(playback, sound, volume, looping ? 1 : 0);
}

void WebPlatform::stop_sound(uint32_t playback) {
    page_stop_sound(playback);
}

std::vector<uint32_t> WebPlatform::take_finished_sounds(double) {
    std::vector<uint32_t> finished;
    // The swap empties finished_ as it hands the ids over, so a playback's end is reported by one
    // call and not again by the next.
    finished.swap(finished_);
    return finished;
}

void WebPlatform::present(const DrawList& list) {
    encode_draw_list(list, frame_);
}

void WebPlatform::post_achievement(uint32_t id) {
    page_post_achievement(id);
}
void WebPlatform::update_score(uint32_t score) {
    page_update_score(score);
}
void WebPlatform::end_game() {
    page_end_game();
}

}  // namespace engine::web
