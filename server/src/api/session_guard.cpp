/*
 * Ties a request's cookie to a stored session. The cookie carries the token itself, while the
 * store and the cache are asked by its hash, so a lookup hashes the cookie first. session_of asks
 * the cache, handing it the store and the current time, and authorize adds the check of whose
 * records are meant. Ending a session has to reach both the store and the cache.
 */
#include "api/session_guard.hpp"

#include <chrono>

#include "accounts/account_rules.hpp"
#include "accounts/session_tokens.hpp"
#include "api/responses.hpp"
#include "clock/utc_clock.hpp"
#include "http/cookie.hpp"

namespace hexbuster::api {
namespace {

constexpr std::chrono::seconds session_lifetime = std::chrono::hours(24 * 30);

}  // namespace

std::string open_session(Service& service, storage::UserId user, const std::string& client) {
    // Every login and sign-up draws a new token: a token known before (planted or seen) never
    // becomes a signed-in session.
    auto token = accounts::new_session_token();
    const auto now = clock::unix_seconds();
    // The store gets the hash and the public id, not the token. The expiry is now plus 30 days,
    // 2,592,000 seconds, the same lifetime the cookie gets below.
    service.store.open_session(
        {token.token_hash, user, now + session_lifetime.count(), token.public_id, now, client});
    return http::session_cookie(accounts::session_cookie_name(service.secure_cookies), token.token,
                                {session_lifetime, service.secure_cookies});
}

std::optional<std::string> session_token_hash(const Service& service,
                                              const http::Request& request) {
    const auto token = http::find_cookie(request.cookie_header,
                                         accounts::session_cookie_name(service.secure_cookies));
    if (!token) return std::nullopt;
    return accounts::hash_session_token(*token);
}

void forget_sessions(Service& service, const std::vector<std::string>& token_hashes) {
    for (const auto& token_hash : token_hashes) service.sessions.forget(token_hash);
}

std::string close_session(Service& service, const http::Request& request) {
    if (const auto token_hash = session_token_hash(service, request)) {
        // The row is closed before the cache forgets it; the other way round, a request in between
        // could still find the session open in the store.
        service.store.close_session(*token_hash);
        service.sessions.forget(*token_hash);
    }
    return http::cleared_cookie(accounts::session_cookie_name(service.secure_cookies),
                                service.secure_cookies);
}

std::optional<storage::SessionOwner> session_of(Service& service, const http::Request& request) {
    const auto token_hash = session_token_hash(service, request);
    if (!token_hash) return std::nullopt;
    return service.sessions.owner(service.store, *token_hash, clock::unix_seconds());
}

std::variant<storage::SessionOwner, http::Response> authorize(Service& service,
                                                              const http::Request& request,
                                                              std::string_view username) {
    // Looked at apart from session_of only to word the refusal: no cookie at all, or a cookie that
    // leads to no owner.
    if (!session_token_hash(service, request))
        return error_response(http::Status::unauthorized, "log in first");
    auto owner = session_of(service, request);
    if (!owner)
        return error_response(http::Status::unauthorized,
                              "session expired or unknown; log in again");
    const auto named = accounts::username_for_lookup(username);
    // Keys are compared, not spellings, so two ways of writing a name that share a key are one
    // account. A name that yields no lookup is refused the same way.
    if (!named || named->key != accounts::username_key(owner->username))
        return error_response(http::Status::forbidden, "not your account");
    return *std::move(owner);
}

}  // namespace hexbuster::api
