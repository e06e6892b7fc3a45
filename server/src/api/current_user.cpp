/*
 * Goes from the session to its owner, from the owner's name to a lookup key, and from the key to
 * the account. A step that finds nothing skips the rest and ends in the same 401.
 */
#include "api/current_user.hpp"

#include "accounts/account_rules.hpp"
#include "api/responses.hpp"
#include "api/session_guard.hpp"
#include "api/user_record.hpp"

namespace hexbuster::api {

void current_user(Service& service, const http::Request& request, const PathParameters&,
                  http::Respond respond) {
    const auto owner = session_of(service, request);
    const auto name = owner ? accounts::username_for_lookup(owner->username) : std::nullopt;
    // Read from the store, so the record shows the account as it is now.
    const auto account = name ? service.store.find_account(*name) : std::nullopt;
    if (!account) {
        respond(error_response(http::Status::unauthorized, "not logged in"));
        return;
    }
    respond(json_response(http::Status::ok, user_record(*account)));
}

}  // namespace hexbuster::api
