#pragma once
// Whom a player follows: private to the player (their own session only).

#include <cstddef>

#include "api/router.hpp"
#include "api/service.hpp"

namespace hexbuster::api {

// The most players one may follow.
inline constexpr std::size_t most_followed = 500;

// PUT /users/{me}/following/{other}: 204, following (again) or now; 400 oneself, 404 an unknown
// player, 409 following the most already; 401/403 without the player's own session.
void follow_player(Service& service, const http::Request& request, const PathParameters& path,
                   http::Respond respond);

// DELETE /users/{me}/following/{other}: 204 (also when not following); 404 an unknown player.
void unfollow_player(Service& service, const http::Request& request, const PathParameters& path,
                     http::Respond respond);

// GET /users/{me}/following: 200 [{"username"}] by name; 401/403 as above.
void list_following(Service& service, const http::Request& request, const PathParameters& path,
                    http::Respond respond);

}  // namespace hexbuster::api
