/*
 * Serves the leaderboard, a copy of text already held in memory, and one user's achievements, read
 * from the store.
 */
#include "api/progress_handlers.hpp"

#include <nlohmann/json.hpp>

#include "accounts/account_rules.hpp"
#include "api/responses.hpp"

namespace hexbuster::api {
void list_users(Service& service, const http::Request&, const PathParameters&,
                http::Respond respond) {
    http::Response response;
    response.body = *service.leaderboard.json();
    respond(std::move(response));
}

void list_achievements(Service& service, const http::Request&, const PathParameters& path,
                       http::Respond respond) {
    // A name that could never be registered is unknown without asking the database.
    const auto name = accounts::username_for_lookup(path[0]);
    // An empty optional means no such user, while a known user without achievements has an empty
    // list and gets 200.
    const auto earned = name ? service.store.achievements(*name) : std::nullopt;
    if (!earned) {
        respond(error_response(http::Status::not_found, "no such user"));
        return;
    }
    // Made an array explicitly, so that no achievements gives [] and not null.
    auto list = nlohmann::json::array();
    for (const int id : *earned) list.push_back({{"id", id}});
    respond(json_response(http::Status::ok, list));
}

}  // namespace hexbuster::api
