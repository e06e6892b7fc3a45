#pragma once
// Which board a ranking request asks about: `?board=all` (or none) for all time, `?board=week`
// for this week's.

#include <optional>
#include <string>

#include "http/message.hpp"

namespace hexbuster::api {

enum class BoardChoice { all, week };

// Nothing for any other value (a 400 for the caller).
std::optional<BoardChoice> board_choice(const http::Request& request);

}  // namespace hexbuster::api
