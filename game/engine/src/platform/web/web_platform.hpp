#pragma once
// The page as the engine's platform: every call crosses into the page's loader (game/loader).
#include <cstdint>
#include <vector>

#include "engine/platform.hpp"

namespace engine::web {

class WebPlatform final : public Platform {
  public:
    void log(LogLevel level, std::string_view text) override;
    void decode_image(AssetServer& server, uint32_t id, std::string_view path,
                      std::span<const uint8_t> bytes) override;
    void decode_sound(AssetServer& server, uint32_t id, std::string_view path,
                      std::span<const uint8_t> bytes) override;
    void play_sound(uint32_t playback, uint32_t sound, std::string_view path, float volume,
                    bool looping) override;
    void stop_sound(uint32_t playback) override;
    std::vector<uint32_t> take_finished_sounds(double frame_secs) override;
    void present(const DrawList& list) override;
    void post_achievement(uint32_t id) override;
    void update_score(uint32_t score) override;
    void end_game() override;

    /// Called from the page when a one-shot playback ends.
    void sound_ended(uint32_t playback) { finished_.push_back(playback); }
    /// The latest frame encoded for the page (see encode_draw_list).
    const std::vector<uint32_t>& frame() const { return frame_; }

  private:
    std::vector<uint32_t> finished_;
    std::vector<uint32_t> frame_;
};

/// Flattens a draw list into 32-bit words for the page, in item order, laid out as
/// engine/draw_list_layout.hpp says. Text addresses refer to the draw list's own strings, valid
/// until the next frame.
void encode_draw_list(const DrawList& list, std::vector<uint32_t>& out);

}  // namespace engine::web
