#pragma once

#include <memory>
#include <vector>

#include "sound/detail/sample_source.hpp"

namespace hexbuster::sound::detail {

// Plays its input once while keeping every sample, then repeats the kept samples for good: later
// passes cost no reading or decoding, and the last sample is followed straight by the first.
class EndlessLoop final : public SampleSource {
  public:
    // `expected_samples` only sizes the store up front, sparing copies while the first pass grows
    // it.
    EndlessLoop(std::unique_ptr<SampleSource> first_pass,
                std::optional<std::size_t> expected_samples);

    std::size_t read(std::span<float> out) override;
    [[nodiscard]] std::optional<Failure> failure() const override { return failure_; }

    // Bytes held by the kept samples.
    [[nodiscard]] std::size_t kept_bytes() const { return kept_.capacity() * sizeof(float); }

  private:
    std::size_t read_first_pass(std::span<float> out);
    std::size_t replay(std::span<float> out);
    void end_first_pass(std::optional<Failure> failure);

    std::unique_ptr<SampleSource> first_pass_;  // released once the first pass is over
    std::vector<float> kept_;
    std::size_t replay_position_ = 0;
    std::optional<Failure> failure_;
};

}  // namespace hexbuster::sound::detail
