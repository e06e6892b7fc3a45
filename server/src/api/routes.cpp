#include "api/routes.hpp"

#include "api/account_handlers.hpp"
#include "api/current_user.hpp"
#include "api/progress_handlers.hpp"

namespace hexbuster::api {
namespace {

using Handler = void (*)(Service&, const http::Request&, const PathParameters&, http::Respond);

RouteHandler bind(Service& service, Handler handler) {
    return [&service, handler](const http::Request& request, const PathParameters& path,
                               http::Respond respond) {
        handler(service, request, path, std::move(respond));
    };
}

}  // namespace

Router make_router(Service& service) {
    Router router;
    router.add("POST", "/user/signin", bind(service, sign_up));
    router.add("POST", "/user/login", bind(service, log_in));
    router.add("GET", "/user/session", bind(service, current_user));
    router.add("GET", "/users", bind(service, list_users));
    router.add("GET", "/users/{username}/achievements", bind(service, list_achievements));
    router.add("POST", "/users/{username}/achievements/{id}", bind(service, record_achievement));
    router.add("POST", "/users/{username}/score/{score}", bind(service, record_score));
    return router;
}

}  // namespace hexbuster::api
