#pragma once
// How much of a request the listener reads, shared with the listener's fuzzer.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace hexbuster::http {

inline constexpr std::uint64_t body_limit = 16 * 1024;
inline constexpr std::uint32_t header_limit = 8 * 1024;
// What one connection may hold unparsed: a whole header and body plus slack. Beast bounds
// neither a chunk-size line nor a trailer by itself; this bound ends both.
inline constexpr std::size_t read_buffer_limit = header_limit + body_limit + 4096;

}  // namespace hexbuster::http
