#pragma once
#include "api/router.hpp"
#include "api/service.hpp"

namespace hexbuster::api {

// GET /users: the leaderboard, from memory.
void list_users(Service& service, const http::Request&, const PathParameters&,
                http::Respond respond);

// GET /users/{username}/achievements: [{"id": n}, …] in increasing id order; 404 for an unknown
// user.
void list_achievements(Service& service, const http::Request&, const PathParameters& path,
                       http::Respond respond);

}  // namespace hexbuster::api
