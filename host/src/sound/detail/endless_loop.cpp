#include "sound/detail/endless_loop.hpp"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace hexbuster::sound::detail {

EndlessLoop::EndlessLoop(std::unique_ptr<SampleSource> first_pass,
                         std::optional<std::size_t> expected_samples)
    : first_pass_(std::move(first_pass)) {
    if (expected_samples) {
        try {
            kept_.reserve(*expected_samples);
        } catch (const std::exception&) {
            // A length claimed by a damaged header; the store grows as the samples come instead.
        }
    }
}

std::size_t EndlessLoop::read(std::span<float> out) {
    const auto written = first_pass_ ? read_first_pass(out) : 0;
    if (failure_ || kept_.empty()) {
        return written;
    }
    return written + replay(out.subspan(written));
}

std::size_t EndlessLoop::read_first_pass(std::span<float> out) {
    const auto written = first_pass_->read(out);
    try {
        kept_.insert(kept_.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(written));
    } catch (const std::bad_alloc&) {
        // Runs on SDL's audio thread, where an exception must not escape.
        end_first_pass(Failure{"the track is too long to keep in memory"});
        return written;
    }
    if (written < out.size()) {
        // A track that broke off is not looped: its cut would be heard at every seam.
        end_first_pass(first_pass_->failure());
        if (!failure_ && kept_.empty()) {
            failure_ = Failure{"the track holds no samples"};
        }
    }
    return written;
}

void EndlessLoop::end_first_pass(std::optional<Failure> failure) {
    failure_ = std::move(failure);
    first_pass_.reset();
    if (failure_) {
        kept_ = {};
    } else {
        kept_.shrink_to_fit();
    }
}

std::size_t EndlessLoop::replay(std::span<float> out) {
    std::size_t written = 0;
    while (written < out.size()) {
        const auto count = std::min(out.size() - written, kept_.size() - replay_position_);
        std::copy_n(kept_.begin() + static_cast<std::ptrdiff_t>(replay_position_), count,
                    out.begin() + static_cast<std::ptrdiff_t>(written));
        written += count;
        replay_position_ = (replay_position_ + count) % kept_.size();
    }
    return written;
}

}  // namespace hexbuster::sound::detail
