#include "sound/host_sounds.hpp"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "sound/detail/playback.hpp"
#include "sound/resource_path.hpp"

namespace hexbuster::sound {
namespace {

using detail::Repeat;

struct Sound {
    const char* name;
    const char* file;  // relative to the resource folder
    float gain;
    Repeat repeat;
};

constexpr Sound music{"background music", "assets/bg.mp3", 0.2F, Repeat::forever};
constexpr Sound laugh{"laugh", "assets/laugh.mp3", 0.3F, Repeat::once};

constexpr const char* unresolved_folder = "failed to resolve resource";

void report_on_stderr(std::string_view line) {
    // One write per line, so lines of concurrent sound threads do not interleave.
    const auto text = std::string(line) + '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void report_silence(const ErrorSink& report, const Sound& sound, std::string_view why) {
    report("hexbuster: " + std::string(sound.name) + " stays silent: " + std::string(why));
}

void play_on_this_thread(const Sound& sound, const std::filesystem::path& file,
                         const ErrorSink& report) {
    // The top of a sound thread: an escaping exception would end the whole host.
    try {
        if (const auto failure = detail::play(file, sound.gain, sound.repeat)) {
            report_silence(report, sound, file.string() + ": " + failure->message);
        }
    } catch (const std::exception& error) {
        report_silence(report, sound, file.string() + ": " + error.what());
    }
}

// The thread owns copies of everything it uses: the sounds object may be gone before it ends.
template <class Body>
void start_sound_thread(const Sound& sound, const ErrorSink& report, Body body) {
    try {
        std::thread(std::move(body)).detach();
    } catch (const std::system_error& error) {
        report_silence(report, sound, std::string("cannot start a sound thread: ") + error.what());
    }
}

class ThreadedHostSounds final : public HostSounds {
  public:
    ThreadedHostSounds(ResourceFolderLocator locate_folder, ErrorSink report)
        : locate_folder_(std::move(locate_folder)), report_(std::move(report)) {}

    void start_music() override {
        // Every later `home` finds the music playing; starting it again would stack unaligned
        // copies. Commands arrive one at a time on the UI thread, so a plain flag is enough.
        if (music_started_) {
            return;
        }
        const auto folder = locate_folder_();
        if (!folder) {
            throw std::runtime_error(unresolved_folder);
        }
        start_sound_thread(music, report_,
                           [file = resolve_resource(*folder, music.file), report = report_] {
                               play_on_this_thread(music, file, report);
                           });
        music_started_ = true;
    }

    void play_laugh() override {
        start_sound_thread(laugh, report_, [locate_folder = locate_folder_, report = report_] {
            const auto folder = locate_folder();
            if (!folder) {
                report_silence(report, laugh, unresolved_folder);
                return;
            }
            play_on_this_thread(laugh, resolve_resource(*folder, laugh.file), report);
        });
    }

  private:
    ResourceFolderLocator locate_folder_;
    ErrorSink report_;
    bool music_started_ = false;
};

}  // namespace

std::unique_ptr<HostSounds> make_host_sounds() {
    return make_host_sounds(executable_folder, report_on_stderr);
}

std::unique_ptr<HostSounds> make_host_sounds(ResourceFolderLocator locate_folder,
                                             ErrorSink report) {
    return std::make_unique<ThreadedHostSounds>(std::move(locate_folder), std::move(report));
}

}  // namespace hexbuster::sound
