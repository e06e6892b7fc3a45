#include "sound/detail/playback.hpp"

#include <memory>

#include "sound/detail/audio_output.hpp"
#include "sound/detail/endless_loop.hpp"
#include "sound/detail/gain.hpp"
#include "sound/detail/mp3_decoder.hpp"

namespace hexbuster::sound::detail {

std::optional<Failure> play(const std::filesystem::path& file, float gain, Repeat repeat) {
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
