/*
 * Decides what becomes of a post after an attempt, and how long to wait before the next one. Both
 * functions depend on their arguments alone; the random draw comes in as `jitter`.
 */
#include "outbox/retry_policy.hpp"

#include <algorithm>

namespace hexbuster::outbox {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kFirstDelay{2'000};
constexpr milliseconds kLongestDelay{300'000};
constexpr long kLongestRetryAfterSeconds = 3'600;

}  // namespace

Verdict classify(const Outcome<net::HttpResponse>& answer) {
    if (!answer) return Verdict::retry;
    const long status = answer.value().status;
    if (status >= 200 && status <= 299) return Verdict::delivered;
    if (status == 401) return Verdict::wait_for_login;
    if (status == 408 || status == 429 || status >= 500) return Verdict::retry;
    // What is left, 1xx and 3xx included, counts as refused.
    return Verdict::refused;
}

milliseconds retry_delay(unsigned failures, double jitter,
                         std::optional<long> retry_after_seconds) {
    milliseconds nominal = kFirstDelay;
    // The third failure doubles twice, 2 s to 8 s; stopping at the cap keeps a large count from
    // overflowing.
    for (unsigned i = 1; i < failures && nominal < kLongestDelay; ++i) nominal *= 2;
    nominal = std::min(nominal, kLongestDelay);
    const double drawn = std::clamp(jitter, 0.0, 1.0);
    // For 8 s and a jitter of 0.5: 4 s fixed plus 2 s drawn, 6 s.
    const milliseconds jittered =
        nominal / 2 + milliseconds(static_cast<milliseconds::rep>(
                          static_cast<double>(nominal.count()) / 2.0 * drawn));
    if (!retry_after_seconds) return jittered;
    const long asked = std::clamp(*retry_after_seconds, 0L, kLongestRetryAfterSeconds);
    return std::max(jittered, milliseconds(std::chrono::seconds(asked)));
}

}  // namespace hexbuster::outbox
