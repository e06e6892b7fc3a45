#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "common/outcome.hpp"
#include "sound/detail/mp3_decoder.hpp"
#include "sound/detail/sample_source.hpp"

namespace hexbuster::sound::detail {

// One connection to the default audio output, fed from one source by SDL's audio thread.
class AudioOutput {
  public:
    // Opens the default output for float samples in `format`; SDL converts when the device wants
    // another. `source` must outlive the output.
    static Outcome<std::unique_ptr<AudioOutput>> open(AudioFormat format, SampleSource& source);

    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    ~AudioOutput();

    // Starts playing and returns once every sample of the source has been handed to the device;
    // for an endless source, never.
    void play_to_end();

    // SDL keeps per-thread state (its error text) that only threads SDL started release by
    // themselves; a thread of ours that used the output calls this before it ends.
    static void release_thread_state();

  private:
    explicit AudioOutput(SampleSource& source) : source_(source) {}

    static void fill(void* output, std::uint8_t* stream, int length);

    SampleSource& source_;
    std::uint32_t device_ = 0;
    bool source_ended_ = false;  // only touched by SDL's audio thread
    int silent_buffers_ = 0;     // only touched by SDL's audio thread
    std::mutex mutex_;
    std::condition_variable played_out_changed_;
    bool played_out_ = false;
};

}  // namespace hexbuster::sound::detail
