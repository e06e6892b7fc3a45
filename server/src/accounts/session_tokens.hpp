#pragma once
// Session tokens: 256 random bits handed to the client; only their hash is stored, so a copy of
// the database opens no session.

#include <string>
#include <string_view>

namespace hexbuster::accounts {

// Over TLS the name carries the __Host- prefix: a browser then keeps the cookie only when it is
// Secure, for this host alone and every path, so neither a plain-HTTP page nor a sibling domain
// can plant or overwrite it.
inline std::string_view session_cookie_name(bool secure) {
    return secure ? "__Host-hexbuster_session" : "hexbuster_session";
}

struct SessionToken {
    std::string token;       // sent in the cookie (64 hex digits)
    std::string token_hash;  // stored
    std::string public_id;   // names the session to its owner (32 hex digits, random)
};

SessionToken new_session_token();
std::string hash_session_token(std::string_view token);

}  // namespace hexbuster::accounts
