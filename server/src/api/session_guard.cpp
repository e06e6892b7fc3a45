/*
 * Opens, closes and checks login sessions carried in a cookie. The browser holds the token while
 * the store and the session cache work with its hash, so each request hashes the cookie's token
 * before the lookup. Opening and closing return the cookie header text for the caller to send.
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

// 30 days, or 2,592,000 seconds. The stored expiry and the cookie's lifetime both use it, so they
// end together.
constexpr std::chrono::seconds session_lifetime = std::chrono::hours(24 * 30);

}  // namespace

std::string open_session(Service& service, storage::UserId user) {
    auto token = accounts::new_session_token();
    service.store.open_session(
        {token.token_hash, user, clock::unix_seconds() + session_lifetime.count()});
    return http::session_cookie(accounts::session_cookie_name, token.token,
                                {session_lifetime, service.secure_cookies});
}

std::string close_session(Service& service, const http::Request& request) {
    if (const auto token =
            http::find_cookie(request.cookie_header, accounts::session_cookie_name)) {
        const auto token_hash = accounts::hash_session_token(*token);
        service.store.close_session(token_hash);
        // The cache is cleared after the store. In the reverse order, a request in between could
        // bring the session back into the cache.
        service.sessions.forget(token_hash);
    }
    // The cookie is cleared even when the request brought none, so logging out twice works.
    return http::cleared_cookie(accounts::session_cookie_name, service.secure_cookies);
}

// The session is checked before the name: without a valid one the answer is 401 whatever the path
// says. A logged-in user gets 403 for another account and for an unusable name alike.
std::variant<storage::SessionOwner, http::Response> authorize(Service& service,
                                                              const http::Request& request,
                                                              std::string_view username) {
    const auto token = http::find_cookie(request.cookie_header, accounts::session_cookie_name);
    if (!token) return error_response(http::Status::unauthorized, "log in first");
    auto owner = service.sessions.owner(service.store, accounts::hash_session_token(*token),
                                        clock::unix_seconds());
    if (!owner)
        return error_response(http::Status::unauthorized,
                              "session expired or unknown; log in again");
    const auto named = accounts::username_for_lookup(username);
    // Compares normalized keys, not spellings, so the path may write the name differently as long
    // as the key is the same.
    if (!named || named->key != accounts::username_key(owner->username))
        return error_response(http::Status::forbidden, "not your account");
    return *std::move(owner);
}

}  // namespace hexbuster::api
