#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "sound/host_sounds.hpp"

namespace hexbuster::testing_support {

// Records which sounds were started; can fail the music's resource lookup like a host whose
// executable folder cannot be found.
class RecordingSounds final : public sound::HostSounds {
  public:
    explicit RecordingSounds(std::vector<std::string>& log) : log_(log) {}

    bool music_folder_missing = false;

    void start_music() override {
        if (music_folder_missing) throw std::runtime_error("failed to resolve resource");
        log_.emplace_back("music");
    }
    void play_laugh() override { log_.emplace_back("laugh"); }

  private:
    std::vector<std::string>& log_;
};

}  // namespace hexbuster::testing_support
