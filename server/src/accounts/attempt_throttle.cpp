/*
 * Keeps a bucket of tokens per key and takes one token for each allowed attempt. No timer runs:
 * take works out from the elapsed time what has been added since the key's last attempt. It holds
 * the mutex throughout, and refilled and make_room rely on that and lock nothing themselves.
 */
#include "accounts/attempt_throttle.hpp"

#include <algorithm>
#include <cmath>

namespace hexbuster::accounts {

AttemptThrottle::AttemptThrottle(unsigned burst, std::chrono::seconds refill_period,
                                 std::size_t capacity)
    : burst_(burst), refill_period_(refill_period), capacity_(capacity) {}

double AttemptThrottle::refilled(const Bucket& bucket, Clock::time_point now) const {
    const std::chrono::duration<double> elapsed = now - bucket.updated;
    return std::min(burst_, bucket.tokens + elapsed / refill_period_);
}

void AttemptThrottle::make_room(Clock::time_point now) {
    // A full bucket behaves like a new one, so forgetting it changes no answer.
    std::erase_if(buckets_,
                  [&](const auto& entry) { return refilled(entry.second, now) >= burst_; });
    if (buckets_.size() >= capacity_) buckets_.clear();
}

std::optional<std::chrono::seconds> AttemptThrottle::take(const std::string& key,
                                                          Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    auto found = buckets_.find(key);
    if (found == buckets_.end()) {
        if (buckets_.size() >= capacity_) make_room(now);
        found = buckets_.emplace(key, Bucket{burst_, now}).first;
    }
    auto& bucket = found->second;
    bucket.tokens = refilled(bucket, now);
    bucket.updated = now;
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return std::nullopt;
    }
    // A refused attempt spends no token. With 0.75 tokens and a refill period of 10 s the wait is
    // 2.5 s, rounded up to 3 so that a token is ready by then.
    const auto wait = (1.0 - bucket.tokens) * refill_period_.count();
    return std::chrono::seconds(static_cast<long long>(std::ceil(wait)));
}

}  // namespace hexbuster::accounts
