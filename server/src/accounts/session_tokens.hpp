#pragma once
// Session tokens: 256 random bits handed to the client; only their hash is stored, so a copy of
// the database opens no session.

#include <string>
#include <string_view>

namespace hexbuster::accounts {

inline constexpr std::string_view session_cookie_name = "hexbuster_session";

struct SessionToken {
    std::string token;       // sent in the cookie (64 hex digits)
    std::string token_hash;  // stored
};

SessionToken new_session_token();
std::string hash_session_token(std::string_view token);

}  // namespace hexbuster::accounts
