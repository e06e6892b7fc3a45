/*
 * Stands in for a real screen, speaker and page by recording what the app asks for. Logs, sounds
 * and bridge calls are stored with the current step number, and only the latest draw list is kept.
 * Assets are probed rather than decoded, with the answer given before the decode call returns.
 * Sound playback is simulated by counting down the probed lengths as frames pass.
 */
#include <cstdio>
#include <string>

#include "engine/assets.hpp"
#include "engine/platform/headless.hpp"
#include "probes.hpp"

namespace engine {

void HeadlessPlatform::log(LogLevel level, std::string_view text) {
    logs_.push_back({step_, level, std::string(text)});
    if (echo_logs_) {
        // Indexed by the level's value, so the order must match LogLevel.
        static constexpr const char* names[] = {"INFO", "WARN", "ERROR"};
        // A string_view need not end in NUL, so the length is passed explicitly.
        std::fprintf(stderr, "%s %.*s\n", names[static_cast<int>(level)],
                     static_cast<int>(text.size()), text.data());
    }
}

void HeadlessPlatform::decode_image(AssetServer& server, uint32_t id, std::string_view,
                                    std::span<const uint8_t> bytes) {
    if (const auto image = headless::probe_png(bytes))
        server.image_decoded(id, *image);
    else
        server.decode_failed(id, "not a PNG image");
}

void HeadlessPlatform::decode_sound(AssetServer& server, uint32_t id, std::string_view,
                                    std::span<const uint8_t> bytes) {
    if (const auto sound = headless::probe_ogg_vorbis(bytes)) {
        // Kept by asset id, because play_sound receives the id but no duration.
        sound_lengths_[id] = sound->duration_secs;
        server.sound_decoded(id, *sound);
    } else {
        server.decode_failed(id, "not an Ogg Vorbis stream");
    }
}

void HeadlessPlatform::play_sound(uint32_t playback, uint32_t sound, std::string_view path,
                                  float volume, bool looping) {
    sounds_.push_back({step_, std::string(path), volume, looping});
    playing_.push_back({playback, {sound_lengths_[sound], looping}});
}

void HeadlessPlatform::stop_sound(uint32_t playback) {
    std::erase_if(playing_, [playback](const auto& entry) { return entry.first == playback; });
}

std::vector<uint32_t> HeadlessPlatform::take_finished_sounds(double frame_secs) {
    // The frame just run lasted frame_secs of the fixed clock; one-shots end when their length has
    // passed.
    std::vector<uint32_t> finished;
    for (auto& [playback, playing] : playing_) {
        // A looping sound never finishes by itself; it stays in playing_ until stop_sound.
        if (playing.looping) continue;
        // The frame in which a sound started counts in full. With frames of 1/60 s, a 0.04 s sound
        // goes to 0.023, 0.007 and then below zero, so it is reported in the third frame.
        playing.remaining_secs -= frame_secs;
        if (playing.remaining_secs <= 0) finished.push_back(playback);
    }
    // The same condition as in the loop above, so each finished playback is reported once and then
    // forgotten.
    std::erase_if(playing_, [](const auto& entry) {
        return !entry.second.looping && entry.second.remaining_secs <= 0;
    });
    return finished;
}

void HeadlessPlatform::present(const DrawList& list) {
    last_draw_list_ = list;
    ++frames_presented_;
}

void HeadlessPlatform::post_achievement(uint32_t id) {
    bridge_.push_back({step_, "postAchievement", id});
}

void HeadlessPlatform::update_score(uint32_t score) {
    bridge_.push_back({step_, "updateScore", score});
}

void HeadlessPlatform::end_game() {
    // This call carries no value, which nullopt keeps distinct from a value of 0.
    bridge_.push_back({step_, "endGame", std::nullopt});
}

}  // namespace engine
