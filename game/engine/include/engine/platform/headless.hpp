#pragma once
// Native platform for tests, the headless runner and benchmarks: assets decode at once (PNG size
// from its header, Ogg length from its pages), sounds end after their length of frame time, and
// everything the game would show or send is recorded.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform.hpp"

namespace engine {

class HeadlessPlatform final : public Platform {
  public:
    struct LogRecord {
        uint64_t step;
        LogLevel level;
        std::string text;
    };
    struct SoundRecord {
        uint64_t step;
        std::string path;
        float volume;
        bool looping;
    };
    struct BridgeRecord {
        uint64_t step;
        std::string call;  ///< "postAchievement", "updateScore" or "endGame"
        std::optional<uint32_t> arg;
    };

    /// With `echo_logs` every log line is also written to standard error.
    explicit HeadlessPlatform(bool echo_logs = false) : echo_logs_(echo_logs) {}

    const std::vector<LogRecord>& logs() const { return logs_; }
    const std::vector<SoundRecord>& sounds() const { return sounds_; }
    const std::vector<BridgeRecord>& bridge_calls() const { return bridge_; }
    /// The latest frame's draw list and how many frames were presented.
    const DrawList& last_draw_list() const { return last_draw_list_; }
    uint64_t frames_presented() const { return frames_presented_; }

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
    void set_step(uint64_t step) override { step_ = step; }

  private:
    struct Playing {
        double remaining_secs;
        bool looping;
    };
    bool echo_logs_;
    uint64_t step_ = 0;
    std::vector<LogRecord> logs_;
    std::vector<SoundRecord> sounds_;
    std::vector<BridgeRecord> bridge_;
    std::unordered_map<uint32_t, double> sound_lengths_;  ///< by sound asset id
    std::vector<std::pair<uint32_t, Playing>> playing_;   ///< by playback id, in start order
    DrawList last_draw_list_;
    uint64_t frames_presented_ = 0;
};

}  // namespace engine
