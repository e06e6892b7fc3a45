#pragma once
// The platform of a replay: nothing is drawn, logged or heard; assets count as decoded at once and
// sounds as ended at the frame after they started, so a long game keeps no sound players alive;
// the game's bridge calls are what a replay collects.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/platform.hpp"

namespace hexbuster::replay {

class ReplayPlatform final : public engine::Platform {
  public:
    const std::vector<int>& achievements() const { return achievements_; }
    /// The score of the end report, once the game has called updateScore and then endGame.
    std::optional<std::uint32_t> final_score() const { return ended_ ? score_ : std::nullopt; }

    void log(engine::LogLevel, std::string_view) override {}
    void decode_image(engine::AssetServer& server, uint32_t id, std::string_view,
                      std::span<const uint8_t>) override;
    void decode_sound(engine::AssetServer& server, uint32_t id, std::string_view,
                      std::span<const uint8_t>) override;
    void play_sound(uint32_t playback, uint32_t, std::string_view, float, bool looping) override;
    void stop_sound(uint32_t) override {}
    std::vector<uint32_t> take_finished_sounds(double) override;
    void present(const engine::DrawList&) override {}
    void post_achievement(uint32_t id) override;
    void update_score(uint32_t score) override { score_ = score; }
    void end_game() override { ended_ = score_.has_value(); }

  private:
    std::vector<int> achievements_;
    std::optional<std::uint32_t> score_;
    bool ended_ = false;
    std::vector<uint32_t> started_;  ///< one-shot playbacks started since the last frame
};

}  // namespace hexbuster::replay
