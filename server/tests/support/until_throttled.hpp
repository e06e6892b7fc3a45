// Sends an attempt until it is throttled: what a throttle test asks, however slow the machine
// (a slow machine lets its bucket refill a little between attempts).
#pragma once

#include <utility>

#include "support/http_client.hpp"

namespace hexbuster::testing {

// Sends `attempt` until it is refused with 429 (at most 40 times); answers how many were let
// through before, and the refusal.
template <typename Attempt>
std::pair<int, HttpReply> until_throttled(Attempt attempt) {
    for (int allowed = 0; allowed < 40; ++allowed) {
        auto reply = attempt();
        if (reply.status == 429) return {allowed, reply};
    }
    return {40, {}};
}

}  // namespace hexbuster::testing
