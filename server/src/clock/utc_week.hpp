#pragma once
// Weeks as the boards count them: from Monday 00:00 UTC to the next, named by their ISO 8601
// week ("2026-W53": the year is the one holding the week's Thursday).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hexbuster::clock {

inline constexpr std::int64_t week_seconds = 7 * 24 * 60 * 60;

// The Monday 00:00 UTC that begins the week holding `unix_seconds`, in Unix seconds.
std::int64_t week_start(std::int64_t unix_seconds);

// "YYYY-Www" of the week beginning at `start` (a week_start).
std::string week_label(std::int64_t start);

// The start of the week a label names; nothing for a malformed label or a week the year does
// not have (W00, W53 of a year of 52 weeks).
std::optional<std::int64_t> parse_week_label(std::string_view label);

}  // namespace hexbuster::clock
