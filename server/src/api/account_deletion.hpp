#pragma once
#include "api/router.hpp"
#include "api/service.hpp"

namespace hexbuster::api {

// POST /user/delete {password} (own session): 204 and the cookie cleared; the account, its
// runs, recordings, achievements and sessions are gone on every instance, the name reserved for
// 30 days, and the deletion recorded (id and date). 401 without a session or for a wrong
// password (throttled as a login is).
void delete_account(Service& service, const http::Request& request, const PathParameters&,
                    http::Respond respond);

}  // namespace hexbuster::api
