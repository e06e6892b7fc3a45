#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "http/message.hpp"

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
    static constexpr std::uint64_t default_body_limit = 16 * 1024;

    // pattern: literal segments and {name} placeholders, e.g. "/users/{username}/score/{score}".
    // body_limit: the largest request body the route reads.
    void add(std::string method, std::string_view pattern, RouteHandler handler,
             std::uint64_t body_limit = default_body_limit);
    void dispatch(const http::Request& request, const http::Respond& respond) const;
    // The body limit of the route that would serve the request; the default for any other.
    std::uint64_t body_limit(std::string_view method, std::string_view target) const;

  private:
    struct Route {
        std::string method;
        std::vector<std::string> segments;  // "" stands for a placeholder
        RouteHandler handler;
        std::uint64_t body_limit;
    };
    static bool matches(const Route& route, const std::vector<std::string>& path,
                        PathParameters& parameters);

    std::vector<Route> routes_;
};

}  // namespace hexbuster::api
