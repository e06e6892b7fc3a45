#include "api/router.hpp"

#include <cassert>
#include <exception>

#include "api/request_target.hpp"
#include "api/responses.hpp"
#include "http/request_log.hpp"

namespace hexbuster::api {

void Router::add(std::string method, std::string_view pattern, RouteHandler handler) {
    const auto parsed = path_segments(pattern);
    assert(parsed && "route patterns are literal absolute paths");
    Route route{std::move(method), {}, std::move(handler)};
    for (const auto& segment : *parsed) {
        const bool placeholder =
            segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
        assert((placeholder || !segment.empty()) && "a literal segment is never empty");
        route.segments.push_back(placeholder ? std::string() : segment);
    }
    routes_.push_back(std::move(route));
}

bool Router::matches(const Route& route, const std::vector<std::string>& path,
                     PathParameters& parameters) {
    if (route.segments.size() != path.size()) return false;
    parameters.clear();
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (route.segments[i].empty()) {
            parameters.push_back(path[i]);
        } else if (route.segments[i] != path[i]) {
            return false;
        }
    }
    return true;
}

void Router::fallback(std::string method, RouteHandler handler) {
    fallback_ = Route{std::move(method), {}, std::move(handler)};
}

void Router::run(const RouteHandler& handler, const http::Request& request,
                 const PathParameters& parameters, const http::Respond& respond) {
    try {
        handler(request, parameters, respond);
    } catch (const std::exception& error) {
        http::log_event(std::string("internal error: ") + error.what());
        respond(error_response(http::Status::internal_server_error, "internal error"));
    }
}

void Router::dispatch(const http::Request& request, const http::Respond& respond) const {
    const bool has_fallback = fallback_ && fallback_->method == request.method;
    const auto path = path_segments(request.target);
    if (!path && has_fallback) {
        run(fallback_->handler, request, {}, respond);
        return;
    }
    if (!path) {
        respond(error_response(http::Status::bad_request, "malformed request target"));
        return;
    }
    std::string allowed;
    PathParameters parameters;
    for (const auto& route : routes_) {
        if (!matches(route, *path, parameters)) continue;
        if (route.method != request.method) {
            allowed.append(allowed.empty() ? "" : ", ").append(route.method);
            continue;
        }
        run(route.handler, request, parameters, respond);
        return;
    }
    if (allowed.empty() && has_fallback) {
        run(fallback_->handler, request, {}, respond);
        return;
    }
    if (allowed.empty()) {
        respond(error_response(http::Status::not_found, "no such resource"));
        return;
    }
    auto response = error_response(http::Status::method_not_allowed, "method not allowed");
    response.allow = allowed;
    respond(std::move(response));
}

}  // namespace hexbuster::api
