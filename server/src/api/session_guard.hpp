#pragma once
#include <string_view>
#include <variant>

#include "api/service.hpp"
#include "http/message.hpp"

namespace hexbuster::api {

// Starts a session for the user and answers the Set-Cookie value that carries it.
std::string open_session(Service& service, storage::UserId user);

// Ends the request's session, if any, everywhere; answers the Set-Cookie value that clears it.
std::string close_session(Service& service, const http::Request& request);

// The session's user when it may write to `username`'s records, or the refusal: 401 without a
// valid session, 403 when the session belongs to someone else.
std::variant<storage::SessionOwner, http::Response> authorize(Service& service,
                                                              const http::Request& request,
                                                              std::string_view username);

}  // namespace hexbuster::api
