#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace hexbuster::sound {

// The host's two sounds, started by the `home` and `not_connected` commands. Each call returns at
// once; playback runs on a thread of its own that is never joined and ends with the process.
class HostSounds {
  public:
    virtual ~HostSounds() = default;

    // Background music, looping. Only the first call starts it; later calls leave it playing.
    // Throws std::runtime_error("failed to resolve resource") when the executable's folder
    // cannot be found — the caller treats that as fatal. Any other failure stays silent.
    virtual void start_music() = 0;

    // The laugh, played once per call. Never throws; every failure stays silent.
    virtual void play_laugh() = 0;
};

// Finds the folder the sound files are resolved against; empty when it cannot be determined.
using ResourceFolderLocator = std::function<std::optional<std::filesystem::path>()>;

// Receives the one line a failed playback reports. Called from the sound threads.
using ErrorSink = std::function<void(std::string_view line)>;

// SDL2 audio output + libmpg123 decoding, files resolved beside the executable, failures on stderr.
std::unique_ptr<HostSounds> make_host_sounds();

// The same playback with the folder lookup and the error output chosen by the caller.
std::unique_ptr<HostSounds> make_host_sounds(ResourceFolderLocator locate_folder, ErrorSink report);

}  // namespace hexbuster::sound
