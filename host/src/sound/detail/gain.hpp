/*
 * Wraps another sample source and scales its samples in place, in the caller's buffer.
 */
#pragma once

#include <memory>

#include "sound/detail/sample_source.hpp"

namespace hexbuster::sound::detail {

// Scales every sample of its input by a fixed linear factor.
class Gain final : public SampleSource {
  public:
    Gain(std::unique_ptr<SampleSource> input, float factor)
        : input_(std::move(input)), factor_(factor) {}

    // When the input writes 100 samples into a buffer of 4096, only those 100 are scaled. The
    // count is passed on unchanged, so the caller still sees a short read as the end.
    std::size_t read(std::span<float> out) override {
        const auto written = input_->read(out);
        for (auto& sample : out.first(written)) {
            sample *= factor_;
        }
        return written;
    }

    [[nodiscard]] std::optional<Failure> failure() const override { return input_->failure(); }

  private:
    std::unique_ptr<SampleSource> input_;
    float factor_;
};

}  // namespace hexbuster::sound::detail
