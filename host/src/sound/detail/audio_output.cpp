#include "sound/detail/audio_output.hpp"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <span>
#include <string>

namespace hexbuster::sound::detail {
namespace {

// Silent buffers that follow the last sample before the output counts as played out: the first
// carries the last samples out of SDL's hands, the second covers what the device still buffers.
constexpr int silent_buffers_to_play_out = 2;

// About 93 ms at 44.1 kHz: few wake-ups, and no sound here needs a quicker start.
constexpr Uint16 frames_per_buffer = 4096;

// SDL opens and closes devices through shared lists; each playback thread does so on its own.
std::mutex& device_list_mutex() {
    // Never destroyed: sound threads may still close a device while the process exits.
    static auto* mutex = new std::mutex;
    return *mutex;
}

// ALSA reports every device it probes and cannot open straight to the error output; SDL's own
// error text already says what failed, once per sound. SDL loads the same libasound, so the
// handler set here is the one its probing reports through.
void quiet_alsa_reports(const char*, int, const char*, int, const char*, ...) {}

std::optional<Failure> start_audio_subsystem() {
    // The audio subsystem is started once per process and never shut down: playbacks end with it.
    static const std::optional<Failure> failure = []() -> std::optional<Failure> {
        // SDL would otherwise turn SIGINT and SIGTERM into events nobody reads, and the host could
        // no longer be stopped from outside once a sound had started.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "hexBuster");
        snd_lib_error_set_handler(&quiet_alsa_reports);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return Failure{std::string("no audio output: ") + SDL_GetError()};
        }
        return std::nullopt;
    }();
    return failure;
}

}  // namespace

Outcome<std::unique_ptr<AudioOutput>> AudioOutput::open(AudioFormat format, SampleSource& source) {
    if (auto failure = start_audio_subsystem()) {
        return *failure;
    }
    std::unique_ptr<AudioOutput> output(new AudioOutput(source));

    SDL_AudioSpec wanted{};
    wanted.freq = format.rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(format.channels);
    wanted.samples = frames_per_buffer;
    wanted.callback = &AudioOutput::fill;
    wanted.userdata = output.get();
    {
        const std::lock_guard lock(device_list_mutex());
        output->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    }
    if (output->device_ == 0) {
        return Failure{std::string("no audio output: ") + SDL_GetError()};
    }
    return output;
}

AudioOutput::~AudioOutput() {
    if (device_ != 0) {
        const std::lock_guard lock(device_list_mutex());
        SDL_CloseAudioDevice(device_);
    }
}

void AudioOutput::release_thread_state() {
    SDL_TLSCleanup();
}

void AudioOutput::play_to_end() {
    SDL_PauseAudioDevice(device_, 0);
    std::unique_lock lock(mutex_);
    played_out_changed_.wait(lock, [this] { return played_out_; });
}

void AudioOutput::fill(void* output, std::uint8_t* stream, int length) {
    auto& self = *static_cast<AudioOutput*>(output);
    const std::span<float> out(reinterpret_cast<float*>(stream),
                               static_cast<std::size_t>(length) / sizeof(float));

    const auto written = self.source_ended_ ? 0 : self.source_.read(out);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(written), out.end(), 0.0f);
    if (written == out.size()) {
        return;
    }
    if (!self.source_ended_) {
        self.source_ended_ = true;
        return;
    }
    if (++self.silent_buffers_ == silent_buffers_to_play_out) {
        const std::lock_guard lock(self.mutex_);
        self.played_out_ = true;
        self.played_out_changed_.notify_one();
    }
}

}  // namespace hexbuster::sound::detail
