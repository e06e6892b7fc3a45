#include "sound/detail/playback.hpp"

#include <memory>

#include "sound/detail/audio_output.hpp"
#include "sound/detail/endless_loop.hpp"
#include "sound/detail/gain.hpp"
#include "sound/detail/mp3_decoder.hpp"

namespace hexbuster::sound::detail {

namespace {

// Runs on the calling thread's way out of play, whichever way it leaves.
struct ThreadStateRelease {
    ThreadStateRelease() = default;
    ThreadStateRelease(const ThreadStateRelease&) = delete;
    ThreadStateRelease& operator=(const ThreadStateRelease&) = delete;
    ~ThreadStateRelease() { AudioOutput::release_thread_state(); }
};

}  // namespace

std::optional<Failure> play(const std::filesystem::path& file, float gain, Repeat repeat) {
    // Each sound plays on a thread of its own; without this every laugh would leave SDL's
    // per-thread state behind.
    const ThreadStateRelease release;
    auto opened = Mp3Decoder::open(file);
    if (!opened) {
        return Failure{opened.error()};
    }
    auto decoder = std::move(opened).value();
    const auto format = decoder->format();
    const auto expected_samples = decoder->expected_samples();

    std::unique_ptr<SampleSource> source = std::make_unique<Gain>(std::move(decoder), gain);
    if (repeat == Repeat::forever) {
        source = std::make_unique<EndlessLoop>(std::move(source), expected_samples);
    }

    auto output = AudioOutput::open(format, *source);
    if (!output) {
        return Failure{output.error()};
    }
    const auto audio = std::move(output).value();
    audio->play_to_end();
    return source->failure();
}

}  // namespace hexbuster::sound::detail
