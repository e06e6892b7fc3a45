#pragma once
// Runs: the ticket a game starts from, and the writes that a replay of the run must prove.

#include "api/router.hpp"
#include "api/service.hpp"

namespace hexbuster::api {

// The largest body of a run-carrying post: the recording limit in base64, and the JSON around.
std::uint64_t run_post_body_limit(const Service& service);

// POST /users/{username}/runs: 201 {"run", "seed"} (the seed in decimal).
void take_run_ticket(Service& service, const http::Request& request, const PathParameters& path,
                     http::Respond respond);

// POST /users/{username}/achievements/{id} with {"run", "recording"}: 201 {"id"} newly earned,
// 409 already earned, 422 when the run does not prove it (achievement 1: a valid ticket of this
// user proves it, no recording needed).
void record_achievement(Service& service, const http::Request& request, const PathParameters& path,
                        http::Respond respond);

// POST /users/{username}/score/{score} with {"run", "recording"}: 200 {"topScore", "verified",
// "held"} when the replay ends with that very score and the game was played live (held: the
// reasons the run is kept from the public views, empty for a public run); 422 otherwise. Spends
// the run; a repeat of the same post answers the first answer again.
void record_score(Service& service, const http::Request& request, const PathParameters& path,
                  http::Respond respond);

// POST /users/{username}/runs/{run}/checkpoints with {"length", "sha256"}: 204 kept; 404 not the
// user's run; 409 not longer than the previous one; 422 the run is scored or expired; 429 too
// soon after the previous one or too many.
void record_checkpoint(Service& service, const http::Request& request, const PathParameters& path,
                       http::Respond respond);

}  // namespace hexbuster::api
