#pragma once
#include <chrono>
#include <cstdint>
#include <string_view>

#include "http/message.hpp"

namespace hexbuster::http {

// One line per answered request on standard output: time, method, path, status, duration.
// Only the path is written (never the query, a body or a header), so no password or cookie
// can reach the log; bytes outside printable ASCII are written as %XX, so a path cannot forge
// a line or a terminal escape.
//
// Lines go through a bounded queue that a thread of its own writes out: a reader that stops
// reading never blocks a caller. When the queue is full, lines are dropped and counted.
void log_request(std::string_view method, std::string_view target, Status status,
                 std::chrono::steady_clock::duration duration);

// A line that is not about one request (start-up, shutdown, an internal failure).
void log_event(std::string_view text);

// Lines dropped so far because the queue was full.
std::uint64_t dropped_log_lines();

// Waits at most `patience` for every queued line to be written; true when all were.
bool flush_log(std::chrono::milliseconds patience);

}  // namespace hexbuster::http
