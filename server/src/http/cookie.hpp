#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace hexbuster::http {

// The value of cookie `name` in a request's Cookie header, if present.
std::optional<std::string_view> find_cookie(std::string_view cookie_header, std::string_view name);

struct CookieAttributes {
    std::chrono::seconds max_age;
    bool secure;  // only sent back over TLS
};

// A Set-Cookie value the page scripts cannot read and other sites cannot make the client send.
std::string session_cookie(std::string_view name, std::string_view value,
                           const CookieAttributes& attributes);

// A Set-Cookie value that makes the client drop cookie `name` at once.
std::string cleared_cookie(std::string_view name, bool secure);

}  // namespace hexbuster::http
