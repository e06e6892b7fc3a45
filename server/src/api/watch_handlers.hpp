#pragma once
// Runs to watch: a player's best, or any kept run by its id.

#include "api/router.hpp"
#include "api/service.hpp"

namespace hexbuster::api {

// GET /users/{username}/runs/best: 200 {username, seed, rules, score, date, recording}, the best
// public kept run; 404 without one.
void best_run(Service& service, const http::Request& request, const PathParameters& path,
              http::Respond respond);

// GET /runs/{id}: the kept run as runs/best answers it (with its "run" id and "state"): a public
// one to everyone; any other only with its watch key (`?key=`, from the moderator's tool);
// 404 otherwise, alike for an unknown run and a wrong key.
void watch_run(Service& service, const http::Request& request, const PathParameters& path,
               http::Respond respond);

}  // namespace hexbuster::api
