#pragma once
// Tickets: a game played for the record starts from a seed the server drew, under a single-use
// run id, so a recording cannot be made ahead of time or reused.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/store.hpp"

namespace hexbuster::runs {

// Long enough for a game played offline to be delivered days later.
inline constexpr std::chrono::seconds ticket_lifetime = std::chrono::hours(24 * 3);
// Taking one more drops the oldest unspent one: games abandoned midway cannot pile up.
inline constexpr std::size_t max_open_tickets = 32;
// A person starts a game every few seconds at most (the end report alone takes 4 s); more is a
// script taking seeds until one suits it.
inline constexpr storage::TicketRate ticket_rate{10, 60};

// A fresh ticket issued at `now` (Unix seconds): a run id of 16 random bytes in URL-safe base64
// without padding (22 characters) and a 64-bit seed, both from libsodium's CSPRNG.
storage::RunTicket new_ticket(std::int64_t now);

// 16 random bytes from libsodium's CSPRNG in URL-safe base64 without padding (22 characters): a
// run id, or the key that opens a kept run to its watch link.
std::string random_token();

}  // namespace hexbuster::runs
