#pragma once
#include "api/router.hpp"
#include "api/service.hpp"

namespace hexbuster::api {

// POST /user/password {current, new} (own session): 204, the new password set and every other
// session of the player ended on every instance; 401 without a session or for a wrong current
// password (throttled as a login is); 400 for a new password the rules refuse.
void change_password(Service& service, const http::Request& request, const PathParameters&,
                     http::Respond respond);

}  // namespace hexbuster::api
