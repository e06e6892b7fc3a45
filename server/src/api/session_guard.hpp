#pragma once
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "api/service.hpp"
#include "http/message.hpp"

namespace hexbuster::api {

// Starts a session for the user and answers the Set-Cookie value that carries it; `client`
// labels it in the player's list of sessions.
std::string open_session(Service& service, storage::UserId user, const std::string& client);

// The stored hash of the request's session token, if it carries one.
std::optional<std::string> session_token_hash(const Service& service, const http::Request& request);

// Ends these sessions in this server's cache at once (other servers hear of it from the
// database).
void forget_sessions(Service& service, const std::vector<std::string>& token_hashes);

// Ends the request's session, if any, everywhere; answers the Set-Cookie value that clears it.
std::string close_session(Service& service, const http::Request& request);

// The user whose unexpired session the request's cookie carries.
std::optional<storage::SessionOwner> session_of(Service& service, const http::Request& request);

// The session's user when it may write to `username`'s records, or the refusal: 401 without a
// valid session, 403 when the session belongs to someone else.
std::variant<storage::SessionOwner, http::Response> authorize(Service& service,
                                                              const http::Request& request,
                                                              std::string_view username);

}  // namespace hexbuster::api
