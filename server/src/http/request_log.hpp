#pragma once
#include <chrono>
#include <string_view>

#include "http/message.hpp"

namespace hexbuster::http {

// One line per answered request on standard output: time, method, path, status, duration.
// Only the path is written (never the query, a body or a header), so no password or cookie
// can reach the log.
void log_request(std::string_view method, std::string_view target, Status status,
                 std::chrono::steady_clock::duration duration);

// A line that is not about one request (start-up, shutdown, an internal failure).
void log_event(std::string_view text);

}  // namespace hexbuster::http
