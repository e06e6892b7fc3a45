#pragma once
// Limits how often one key (a user name, a client address) may try something costly: a token
// bucket per key. A burst is allowed, then one attempt per refill period. The table of keys is
// bounded; when it is full, keys whose buckets have refilled are forgotten first, and if that
// frees nothing the table starts afresh (an attacker needs that many distinct keys, each of
// which the per-address limit already slows).

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace hexbuster::accounts {

class AttemptThrottle {
  public:
    using Clock = std::chrono::steady_clock;

    AttemptThrottle(unsigned burst, std::chrono::seconds refill_period, std::size_t capacity);

    // Takes one attempt for `key`: nothing when allowed, else how long until the next one is.
    std::optional<std::chrono::seconds> take(const std::string& key, Clock::time_point now);

  private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };
    double refilled(const Bucket& bucket, Clock::time_point now) const;
    void make_room(Clock::time_point now);

    double burst_;
    std::chrono::duration<double> refill_period_;
    std::size_t capacity_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace hexbuster::accounts
