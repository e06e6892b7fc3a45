#include "http/cookie.hpp"

namespace hexbuster::http {
namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::string_view> find_cookie(std::string_view cookie_header, std::string_view name) {
    while (!cookie_header.empty()) {
        const auto end = cookie_header.find(';');
        const auto pair = trim(cookie_header.substr(0, end));
        const auto equals = pair.find('=');
        if (equals != std::string_view::npos && trim(pair.substr(0, equals)) == name) {
            return trim(pair.substr(equals + 1));
        }
        if (end == std::string_view::npos) break;
        cookie_header.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::string session_cookie(std::string_view name, std::string_view value,
                           const CookieAttributes& attributes) {
    std::string cookie;
    cookie.append(name).append("=").append(value);
    cookie.append("; Path=/; Max-Age=").append(std::to_string(attributes.max_age.count()));
    cookie.append("; HttpOnly; SameSite=Strict");
    if (attributes.secure) cookie.append("; Secure");
    return cookie;
}

std::string cleared_cookie(std::string_view name, bool secure) {
    return session_cookie(name, "", {std::chrono::seconds(0), secure});
}

}  // namespace hexbuster::http
