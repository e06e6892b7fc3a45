#pragma once
#include "api/router.hpp"
#include "api/service.hpp"

namespace hexbuster::api {

// GET /user/export (own session): 200, everything stored about the player as one JSON document
// (the account without any hash, achievements with their dates, the runs with the recordings
// kept, the sessions' metadata), saved by a browser as a file; 401 without a session.
void export_account(Service& service, const http::Request& request, const PathParameters&,
                    http::Respond respond);

}  // namespace hexbuster::api
