/*
 * Lets a logged-in player list and end sessions. Each handler first finds the owner through
 * session_of and answers 401 without one; what follows is bound to that owner's id. Ending goes
 * through the store first, which answers the token hashes it closed, and those are then forgotten
 * by the cache. The response is sent last, once both agree.
 */
#include "api/session_handlers.hpp"

#include <nlohmann/json.hpp>

#include "accounts/session_tokens.hpp"
#include "api/responses.hpp"
#include "api/session_guard.hpp"
#include "clock/utc_clock.hpp"
#include "http/cookie.hpp"

namespace hexbuster::api {
namespace {

nlohmann::json moment(const std::optional<std::int64_t>& unix_seconds) {
    if (!unix_seconds) return nullptr;
    return clock::utc_timestamp(*unix_seconds);
}

http::Response not_logged_in() {
    return error_response(http::Status::unauthorized, "log in first");
}

}  // namespace

nlohmann::json session_record(const storage::SessionSummary& session) {
    return {{"id", session.public_id},
            {"createdAt", moment(session.created_at)},
            {"lastSeen", moment(session.last_seen)},
            {"client", session.client},
            {"current", session.current}};
}

void list_sessions(Service& service, const http::Request& request, const PathParameters&,
                   http::Respond respond) {
    const auto owner = session_of(service, request);
    if (!owner) {
        respond(not_logged_in());
        return;
    }
    auto listed = nlohmann::json::array();
    // The request's own hash goes along for the store to tell the asking session from the others.
    // The fallback is not reached here: an owner was found, which takes a hash.
    for (const auto& session : service.store.sessions(
             owner->id, clock::unix_seconds(), session_token_hash(service, request).value_or(""))) {
        listed.push_back(session_record(session));
    }
    respond(json_response(http::Status::ok, listed));
}

void end_session(Service& service, const http::Request& request, const PathParameters& path,
                 http::Respond respond) {
    const auto owner = session_of(service, request);
    if (!owner) {
        respond(not_logged_in());
        return;
    }
    // Another player's session id is not found among this player's: the same 404 as none.
    const auto ended = service.store.close_session_named(owner->id, path.at(0));
    if (!ended) {
        respond(error_response(http::Status::not_found, "no such session of yours"));
        return;
    }
    // The path names the session by its public id, but the cache goes by token hash, which is what
    // the store answered.
    service.sessions.forget(*ended);
    auto response = no_content_response();
    // An optional equals a string only when it holds that very text, so the cookie is cleared just
    // when the player ended the session this request came with.
    if (*ended == session_token_hash(service, request))
        response.set_cookie = http::cleared_cookie(
            accounts::session_cookie_name(service.secure_cookies), service.secure_cookies);
    respond(std::move(response));
}

void end_other_sessions(Service& service, const http::Request& request, const PathParameters&,
                        http::Respond respond) {
    const auto owner = session_of(service, request);
    if (!owner) {
        respond(not_logged_in());
        return;
    }
    // The argument is evaluated first: the store closes the rows, then the hashes it answers leave
    // the cache. The asking session's hash is passed as the one to spare.
    forget_sessions(service, service.store.close_other_sessions(
                                 owner->id, session_token_hash(service, request).value_or("")));
    respond(no_content_response());
}

}  // namespace hexbuster::api
