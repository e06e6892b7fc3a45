/*
 * Looks up one cookie in a request header and builds Set-Cookie values. The lookup returns a view
 * into the caller's text, so that text must outlive the result.
 */
#include "http/cookie.hpp"

#include "http/header_text.hpp"

namespace hexbuster::http {

std::optional<std::string_view> find_cookie(std::string_view cookie_header, std::string_view name) {
    while (!cookie_header.empty()) {
        const auto end = cookie_header.find(';');
        const auto pair = trim_whitespace(cookie_header.substr(0, end));
        const auto equals = pair.find('=');
        // The whole name must match, case included, and the first match wins. Pieces without '='
        // are skipped.
        if (equals != std::string_view::npos && trim_whitespace(pair.substr(0, equals)) == name) {
            // With "a=1; b=x=y", looking for "b" gives "x=y", since the first '=' splits.
            return trim_whitespace(pair.substr(equals + 1));
        }
        if (end == std::string_view::npos) break;
        cookie_header.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::string session_cookie(std::string_view name, std::string_view value,
                           const CookieAttributes& attributes) {
    std::string cookie;
    // Both are appended without escaping, so they must already be valid cookie text.
    cookie.append(name).append("=").append(value);
    cookie.append("; Path=/; Max-Age=").append(std::to_string(attributes.max_age.count()));
    cookie.append("; HttpOnly; SameSite=Strict");
    if (attributes.secure) cookie.append("; Secure");
    return cookie;
}

std::string cleared_cookie(std::string_view name, bool secure) {
    // Max-Age=0 expires the cookie; sharing the builder keeps Path the same, which a client needs
    // to match the stored one.
    return session_cookie(name, "", {std::chrono::seconds(0), secure});
}

}  // namespace hexbuster::http
