#pragma once
// What the engine needs from where it runs: the page (web) or a plain process (headless).
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/draw_list.hpp"
#include "engine/log.hpp"

namespace engine {

class AssetServer;

class Platform {
  public:
    virtual ~Platform() = default;

    virtual void log(LogLevel level, std::string_view text) = 0;

    /// Starts decoding; the platform reports to `server` (now or later) with the same id.
    virtual void decode_image(AssetServer& server, uint32_t id, std::string_view path,
                              std::span<const uint8_t> bytes) = 0;
    virtual void decode_sound(AssetServer& server, uint32_t id, std::string_view path,
                              std::span<const uint8_t> bytes) = 0;

    /// Starts playback `playback` of a decoded sound.
    virtual void play_sound(uint32_t playback, uint32_t sound, std::string_view path, float volume,
                            bool looping) = 0;
    virtual void stop_sound(uint32_t playback) = 0;
    /// Playbacks that ended by themselves; `frame_secs` is the time the frame just run covered.
    virtual std::vector<uint32_t> take_finished_sounds(double frame_secs) = 0;

    virtual void present(const DrawList& list) = 0;

    virtual void post_achievement(uint32_t id) = 0;
    virtual void update_score(uint32_t score) = 0;
    virtual void end_game() = 0;

    /// The number of fixed steps run so far (lets a recording platform stamp what it records).
    virtual void set_step(uint64_t step) { (void)step; }
};

}  // namespace engine
