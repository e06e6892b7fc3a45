#pragma once
// The headless platform with one addition: it tells the runner when a fixed step has ended.
// The app announces the number of the step it is about to run; by then the previous step's
// deferred changes are applied and its sounds started, so that is the moment to look at the world.

#include <cstdint>
#include <functional>

#include "engine/platform/headless.hpp"

namespace sim {

class StepObservingPlatform final : public engine::Platform {
  public:
    /// Called with the number of a fixed step (counted from 0) once it is complete.
    using StepEnded = std::function<void(std::uint64_t step)>;

    const engine::HeadlessPlatform& recorded() const { return inner_; }
    void on_step_ended(StepEnded callback) { step_ended_ = std::move(callback); }

    void log(engine::LogLevel level, std::string_view text) override { inner_.log(level, text); }
    void decode_image(engine::AssetServer& server, std::uint32_t id, std::string_view path,
                      std::span<const std::uint8_t> bytes) override {
        inner_.decode_image(server, id, path, bytes);
    }
    void decode_sound(engine::AssetServer& server, std::uint32_t id, std::string_view path,
                      std::span<const std::uint8_t> bytes) override {
        inner_.decode_sound(server, id, path, bytes);
    }
    void play_sound(std::uint32_t playback, std::uint32_t sound, std::string_view path,
                    float volume, bool looping) override {
        inner_.play_sound(playback, sound, path, volume, looping);
    }
    void stop_sound(std::uint32_t playback) override { inner_.stop_sound(playback); }
    std::vector<std::uint32_t> take_finished_sounds(double frame_secs) override {
        return inner_.take_finished_sounds(frame_secs);
    }
    void present(const engine::DrawList& list) override { inner_.present(list); }
    void post_achievement(std::uint32_t id) override { inner_.post_achievement(id); }
    void update_score(std::uint32_t score) override { inner_.update_score(score); }
    void end_game() override { inner_.end_game(); }

    void set_step(std::uint64_t step) override {
        // The app announces each step before it runs and the frame stage after the last one, so the
        // same number can come twice; only a new number means a step has ended.
        if (step > announced_) {
            announced_ = step;
            if (step_ended_) step_ended_(step - 1);
        }
        inner_.set_step(step);
    }

  private:
    engine::HeadlessPlatform inner_;
    StepEnded step_ended_;
    std::uint64_t announced_ = 0;
};

}  // namespace sim
