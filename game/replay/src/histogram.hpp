#pragma once
// Counts of measurements in equal bins over a fixed range: quantiles of any number of them in
// fixed memory, so a replay of hours measures as cheaply as one of minutes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace hexbuster::replay {

class Histogram {
  public:
    /// Bins of `width` from `low` up to `high`; a value outside counts in the nearest end bin.
    Histogram(double low, double high, double width)
        : low_(low),
          width_(width),
          bins_(static_cast<std::size_t>(std::ceil((high - low) / width))) {}

    void add(double value) {
        const double at = std::floor((value - low_) / width_);
        // Negated so that a value that is not a number lands in the first bin.
        const auto bin = !(at > 0)                                 ? std::size_t{0}
                         : at >= static_cast<double>(bins_.size()) ? bins_.size() - 1
                                                                   : static_cast<std::size_t>(at);
        ++bins_[bin];
        ++count_;
    }

    std::uint32_t count() const { return count_; }

    /// The lower and the upper edge of the bin holding the `q` quantile (0 to 1); both 0 when
    /// empty.
    struct Bounds {
        double lower;
        double upper;
    };
    Bounds quantile(double q) const {
        if (count_ == 0) return {0, 0};
        // The rank of the quantile, counted from 1.
        const auto rank = std::max<std::uint64_t>(
            1, static_cast<std::uint64_t>(std::ceil(q * static_cast<double>(count_))));
        std::uint64_t seen = 0;
        std::size_t bin = 0;
        for (; bin + 1 < bins_.size(); ++bin) {
            seen += bins_[bin];
            if (seen >= rank) break;
        }
        const double lower = low_ + width_ * static_cast<double>(bin);
        return {lower, lower + width_};
    }

  private:
    double low_;
    double width_;
    std::vector<std::uint32_t> bins_;
    std::uint32_t count_ = 0;
};

}  // namespace hexbuster::replay
