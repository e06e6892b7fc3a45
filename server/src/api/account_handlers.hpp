#pragma once
#include "api/router.hpp"
#include "api/service.hpp"

namespace hexbuster::api {

// POST /user/signin {username, email, password, …}: 201 {"username"} and a session, 409 when
// the name is taken.
void sign_up(Service& service, const http::Request& request, const PathParameters&,
             http::Respond respond);

// POST /user/login {username, password}: 200 with the User record (its password always "") and
// a session; 401 for an unknown user or a wrong password, which take equally long.
void log_in(Service& service, const http::Request& request, const PathParameters&,
            http::Respond respond);

// POST /user/logout: 204 and the session cookie cleared; the session ends on every instance.
// Without a session it answers the same.
void log_out(Service& service, const http::Request& request, const PathParameters&,
             http::Respond respond);

}  // namespace hexbuster::api
