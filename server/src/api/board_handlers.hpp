#pragma once
// The boards: all time, this week, a past week, and the player with those they follow. Each
// answers {"board", "endsAt", "entries": [{"rank", "username", "topScore"}]}: "board" is "all" or
// the week's ISO name ("2026-W53"), "endsAt" the week's end (ISO 8601 UTC) or null for all time.

#include "api/router.hpp"
#include "api/service.hpp"

namespace hexbuster::api {

// GET /boards/all: the top rows of all time, from memory.
void all_time_board(Service& service, const http::Request&, const PathParameters&,
                    http::Respond respond);

// GET /boards/week: this week's top rows, from memory.
void this_week_board(Service& service, const http::Request&, const PathParameters&,
                     http::Respond respond);

// GET /boards/week/{YYYY-Www}: a week's standings (this week's as they are, an ended week's
// final ones); 400 for a malformed name, 404 for a week that has not begun.
void week_board(Service& service, const http::Request&, const PathParameters& path,
                http::Respond respond);

// GET /boards/following[?board=week]: the session's player and everyone they follow, ranked
// among themselves on that board; 401 without a session.
void following_board(Service& service, const http::Request& request, const PathParameters&,
                     http::Respond respond);

}  // namespace hexbuster::api
