#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "common/outcome.hpp"

namespace hexbuster::sound::detail {

// Interleaved 32-bit float samples, pulled a buffer at a time by the audio output.
class SampleSource {
  public:
    virtual ~SampleSource() = default;

    // Fills `out` from its front and answers how many samples it wrote; fewer than `out.size()`
    // means the source has ended and gives nothing more.
    virtual std::size_t read(std::span<float> out) = 0;

    // Why the source ended early, when it did not simply run out.
    [[nodiscard]] virtual std::optional<Failure> failure() const = 0;
};

}  // namespace hexbuster::sound::detail
