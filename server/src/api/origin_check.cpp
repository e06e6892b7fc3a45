/*
 * Refuses writes that a browser marks as sent from another origin; an empty result lets the
 * request go on.
 */
#include "api/origin_check.hpp"

#include <array>
#include <string_view>

#include "api/responses.hpp"

namespace hexbuster::api {
namespace {

// A method outside the list counts as a write, so an unknown one is checked too.
bool changes_state(std::string_view method) {
    constexpr std::array<std::string_view, 4> safe{"GET", "HEAD", "OPTIONS", "TRACE"};
    for (const auto known : safe) {
        if (method == known) return false;
    }
    return true;
}

}  // namespace

std::optional<http::Response> foreign_origin_refusal(const http::Request& request, bool tls) {
    if (request.origin.empty() || !changes_state(request.method)) return std::nullopt;
    const std::string own = std::string(tls ? "https://" : "http://") + request.host;
    // The match is exact, port included, and an empty host matches nothing.
    if (!request.host.empty() && request.origin == own) return std::nullopt;
    return error_response(http::Status::forbidden, "requests from another site are refused");
}

}  // namespace hexbuster::api
