#pragma once

#include <chrono>
#include <optional>

#include "common/outcome.hpp"
#include "net/http_types.hpp"

namespace hexbuster::outbox {

// What one attempt to deliver a waiting post tells the outbox to do with it.
enum class Verdict {
    delivered,       // 2xx: done
    refused,         // a 4xx the post cannot outgrow (bad run, already recorded...): dropped
    retry,           // no answer, a timeout, 5xx, 408, 429: sent again after a delay
    wait_for_login,  // 401: the session is gone; sent again after the user's next login
};

Verdict classify(const Outcome<net::HttpResponse>& answer);

// The wait before the next attempt after `failures` failed ones (1 for the first failure): twice
// as long each time from 2 s up to 5 min, of which the upper half is drawn by `jitter` (0 to 1) so
// that many hosts coming back at once do not retry in step. A Retry-After from the server is
// waited out in full (up to an hour) when it is longer.
std::chrono::milliseconds retry_delay(unsigned failures, double jitter,
                                      std::optional<long> retry_after_seconds = std::nullopt);

}  // namespace hexbuster::outbox
