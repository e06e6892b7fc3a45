#include "sound/detail/endless_loop.hpp"

#include <algorithm>

namespace hexbuster::sound::detail {

EndlessLoop::EndlessLoop(std::unique_ptr<SampleSource> first_pass, std::optional<std::size_t> expected_samples)
    : first_pass_(std::move(first_pass)) {
    if (expected_samples) {
        kept_.reserve(*expected_samples);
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
    kept_.insert(kept_.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(written));
    if (written < out.size()) {
        // A track that broke off is not looped: its cut would be heard at every seam.
        failure_ = first_pass_->failure();
        first_pass_.reset();
        kept_.shrink_to_fit();
    }
    return written;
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
