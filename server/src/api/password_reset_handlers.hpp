#pragma once
// Getting back into an account whose password is forgotten: a one-time link by mail.

#include "api/router.hpp"
#include "api/service.hpp"

namespace hexbuster::api {

// POST /user/password-reset {username}: 202 whatever the name (nothing tells whether it has an
// account), and the account's address, if any, is mailed a link valid 30 minutes; 429 when
// asked too often for this name or from this address; 501 when the server sends no mail.
void request_password_reset(Service& service, const http::Request& request, const PathParameters&,
                            http::Respond respond);

// POST /user/password-reset/confirm {token, new}: 204, the new password set and every session
// of the player ended on every instance; 400 for a new password the rules refuse, or a link
// that is unknown, spent or expired.
void confirm_password_reset(Service& service, const http::Request& request, const PathParameters&,
                            http::Respond respond);

}  // namespace hexbuster::api
