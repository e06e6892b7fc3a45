#pragma once
#include <cstdint>
#include <string>

namespace hexbuster::clock {

// Now as ISO 8601 UTC with whole seconds, e.g. "2026-12-16T00:40:00Z".
std::string utc_timestamp();
// A moment in seconds since the Unix epoch, written the same way.
std::string utc_timestamp(std::int64_t unix_seconds);

// Now in seconds since the Unix epoch (session expiry).
std::int64_t unix_seconds();

// Now in milliseconds since the Unix epoch (when a post of a run arrived).
std::int64_t unix_millis();

}  // namespace hexbuster::clock
