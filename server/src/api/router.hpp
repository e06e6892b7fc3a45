#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/metrics.hpp"
#include "http/message.hpp"
#include "http/request_limits.hpp"

namespace hexbuster::api {

// The decoded values of a route's {placeholders}, in order.
using PathParameters = std::vector<std::string>;
using RouteHandler =
    std::function<void(const http::Request&, const PathParameters&, http::Respond)>;

// Maps method and path to a handler. Answers 400 for a malformed target, 404 for an unknown
// path, 405 (with Allow) for a known path with another method, and 500 for a handler that
// throws; no exception leaves dispatch.
class Router {
  public:
    // pattern: literal segments and {name} placeholders, e.g. "/users/{username}/score/{score}".
    // body_limit: the largest request body the route reads.
    void add(std::string method, std::string_view pattern, RouteHandler handler,
             std::uint64_t body_limit = http::body_limit);
    // Answers requests of `method` to paths that no route knows (the browser edition's pages)
    // instead of 404; the path parameters it gets are empty.
    void fallback(std::string method, RouteHandler handler);
    void dispatch(const http::Request& request, const http::Respond& respond) const;
    // The body limit of the route that would serve the request; the default for any other.
    std::uint64_t body_limit(std::string_view method, std::string_view target) const;
    // Every answer from now on is counted in `metrics` (which must outlive the router).
    void observe(Metrics& metrics) { metrics_ = &metrics; }

  private:
    struct Route {
        std::string pattern;
        std::string method;
        std::vector<std::string> segments;  // "" stands for a placeholder
        RouteHandler handler;
        std::uint64_t body_limit;
    };
    static bool matches(const Route& route, const std::vector<std::string>& path,
                        PathParameters& parameters);
    // `respond`, counting the answer under `route` and `method` when observed.
    http::Respond counted(std::string_view route, std::string_view method,
                          const http::Respond& respond) const;

    std::vector<Route> routes_;
    std::optional<Route> fallback_;
    Metrics* metrics_ = nullptr;
};

}  // namespace hexbuster::api
