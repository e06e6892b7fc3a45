#pragma once
// Where a player stands: rank and neighbours, how rare each achievement is, the profile.

#include "api/router.hpp"
#include "api/service.hpp"

namespace hexbuster::api {

// GET /users/{username}/rank: {"rank", "topScore", "around": [{"rank", "username", "topScore"}]},
// around holding up to 5 players above, the player, and up to 5 below, in board order;
// {"rank": null, "topScore": null, "around": []} for a user without a verified score; 404 for an
// unknown user. `?board=week`: on this week's board.
void user_rank(Service& service, const http::Request& request, const PathParameters& path,
               http::Respond respond);

// GET /achievements/stats: the share of players holding each achievement, from memory.
void achievement_stats(Service& service, const http::Request&, const PathParameters&,
                       http::Respond respond);

// GET /users/{username}/profile: {"username", "createdAt", "gamesPlayed", "verifiedBest":
// {"score", "date"} or null, "rank": n or null}; 404 for an unknown user. `?board=week`: the rank
// on this week's board.
void user_profile(Service& service, const http::Request&, const PathParameters& path,
                  http::Respond respond);

}  // namespace hexbuster::api
