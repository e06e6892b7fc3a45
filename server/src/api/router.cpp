/*
 * Keeps routes split into segments and walks them in order of registration, to serve a request or
 * to find its body limit. Patterns and request targets go through the same splitter, so the two
 * compare segment by segment. Dispatch wraps the responder to count the answer, calls the first
 * route that fits both path and method, and otherwise chooses between the fallback, 404 and 405.
 * Nothing here locks, so routes, fallback and metrics belong in place before requests are
 * dispatched concurrently.
 */
#include "api/router.hpp"

#include <cassert>
#include <chrono>
#include <exception>

#include "api/request_target.hpp"
#include "api/responses.hpp"
#include "http/request_log.hpp"

namespace hexbuster::api {

void Router::add(std::string method, std::string_view pattern, RouteHandler handler,
                 std::uint64_t body_limit) {
    const auto parsed = path_segments(pattern);
    assert(parsed && "route patterns are literal absolute paths");
    Route route{std::string(pattern), std::move(method), {}, std::move(handler), body_limit};
    for (const auto& segment : *parsed) {
        const bool placeholder =
            segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
        assert((placeholder || !segment.empty()) && "a literal segment is never empty");
        // "/users/{username}/rank" is stored as "users", "", "rank". The name in braces is
        // dropped, so handlers find their values by position.
        route.segments.push_back(placeholder ? std::string() : segment);
    }
    routes_.push_back(std::move(route));
}

bool Router::matches(const Route& route, const std::vector<std::string>& path,
                     PathParameters& parameters) {
    if (route.segments.size() != path.size()) return false;
    // Cleared for each route tried, since an earlier one may have stored values before it failed
    // on a later segment.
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

std::uint64_t Router::body_limit(std::string_view method, std::string_view target) const {
    const auto path = path_segments(target);
    if (!path) return http::body_limit;
    PathParameters ignored;
    for (const auto& route : routes_) {
        if (route.method == method && matches(route, *path, ignored)) return route.body_limit;
    }
    return http::body_limit;
}

http::Respond Router::counted(std::string_view route, std::string_view method,
                              const http::Respond& respond) const {
    if (!metrics_) return respond;
    // The clock starts when the wrapper is made. It owns copies of the labels, so the answer may
    // come after dispatch has returned.
    return [metrics = metrics_, route = std::string(route), method = std::string(method),
            started = std::chrono::steady_clock::now(), respond](http::Response response) {
        metrics->record(route, method, static_cast<int>(response.status),
                        std::chrono::steady_clock::now() - started);
        respond(std::move(response));
    };
}

void Router::fallback(std::string method, RouteHandler handler) {
    // The pattern serves as a metrics label here, not as a path. The body limit stays zero and is
    // not read, because body_limit() searches routes_ alone.
    fallback_ = Route{"pages", std::move(method), {}, std::move(handler)};
}

void Router::dispatch(const http::Request& request, const http::Respond& plain_respond) const {
    // Labels come from our own routes, never from the request, so the counters stay bounded.
    auto respond = counted("unmatched", "-", plain_respond);
    const auto path = path_segments(request.target);
    const auto fall_back = [&] {
        if (!fallback_ || fallback_->method != request.method) return false;
        const auto counted_respond = counted(fallback_->pattern, fallback_->method, plain_respond);
        try {
            fallback_->handler(request, {}, counted_respond);
        } catch (const std::exception& error) {
            http::log_event(std::string("internal error: ") + error.what());
            counted_respond(error_response(http::Status::internal_server_error, "internal error"));
        }
        return true;
    };
    // The fallback is offered even a target that does not parse, before the 400.
    if (!path && fall_back()) return;
    if (!path) {
        respond(error_response(http::Status::bad_request, "malformed request target"));
        return;
    }
    std::string allowed;
    PathParameters parameters;
    for (const auto& route : routes_) {
        if (!matches(route, *path, parameters)) continue;
        if (route.method != request.method) {
            // The search goes on, as a later route may have the same path with the right method.
            // If none has, a GET and a POST route yield "GET, POST" for the Allow header.
            allowed.append(allowed.empty() ? "" : ", ").append(route.method);
            continue;
        }
        respond = counted(route.pattern, route.method, plain_respond);
        try {
            // The catch below covers only what is thrown before the handler returns, not work it
            // has passed to another thread.
            route.handler(request, parameters, respond);
        } catch (const std::exception& error) {
            http::log_event(std::string("internal error: ") + error.what());
            respond(error_response(http::Status::internal_server_error, "internal error"));
        }
        return;
    }
    // A path known under another method skips the fallback and gets the 405.
    if (allowed.empty() && fall_back()) return;
    if (allowed.empty()) {
        respond(error_response(http::Status::not_found, "no such resource"));
        return;
    }
    auto response = error_response(http::Status::method_not_allowed, "method not allowed");
    response.allow = allowed;
    respond(std::move(response));
}

}  // namespace hexbuster::api
