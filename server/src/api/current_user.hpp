#pragma once
#include "api/router.hpp"
#include "api/service.hpp"

namespace hexbuster::api {

// GET /user/session: the User record of the session's owner (password empty), so that a page
// loaded anew (a reload in a browser) finds who is signed in; 401 without a valid session.
void current_user(Service& service, const http::Request& request, const PathParameters&,
                  http::Respond respond);

}  // namespace hexbuster::api
