#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hexbuster::api {

// The path of a request target as its segments, each percent-decoded exactly once, so that a
// user name holding "/", "?" or "%" arrives whole. The query, if any, is ignored.
// Nothing when the target is not an absolute path or holds a malformed escape.
std::optional<std::vector<std::string>> path_segments(std::string_view target);

// The value of the query's parameter `name` ("?board=week"), percent-decoded ('+' is kept as
// is); the first when it appears more than once. Nothing when absent or malformed.
std::optional<std::string> query_parameter(std::string_view target, std::string_view name);

// A whole number written in plain decimal digits, at most `max`.
std::optional<unsigned long long> parse_decimal(std::string_view text, unsigned long long max);

}  // namespace hexbuster::api
