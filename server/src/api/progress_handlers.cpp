#include "api/progress_handlers.hpp"

#include <limits>
#include <nlohmann/json.hpp>

#include "accounts/account_rules.hpp"
#include "api/request_target.hpp"
#include "api/responses.hpp"
#include "api/session_guard.hpp"

namespace hexbuster::api {
namespace {

constexpr int achievement_count = 7;

}  // namespace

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
    const auto earned = name ? service.store.achievements(*name) : std::nullopt;
    if (!earned) {
        respond(error_response(http::Status::not_found, "no such user"));
        return;
    }
    auto list = nlohmann::json::array();
    for (const int id : *earned) list.push_back({{"id", id}});
    respond(json_response(http::Status::ok, list));
}

void record_achievement(Service& service, const http::Request& request, const PathParameters& path,
                        http::Respond respond) {
    auto authorized = authorize(service, request, path[0]);
    if (auto* refusal = std::get_if<http::Response>(&authorized)) {
        respond(std::move(*refusal));
        return;
    }
    const auto id = parse_decimal(path[1], achievement_count);
    if (!id || *id < 1) {
        respond(error_response(http::Status::bad_request, "achievement id must be 1 to 7"));
        return;
    }
    const auto achievement = static_cast<int>(*id);
    if (!service.store.record_achievement(std::get<storage::SessionOwner>(authorized).id,
                                          achievement)) {
        respond(error_response(http::Status::conflict, "achievement already earned"));
        return;
    }
    respond(json_response(http::Status::created, {{"id", achievement}}));
}

void record_score(Service& service, const http::Request& request, const PathParameters& path,
                  http::Respond respond) {
    auto authorized = authorize(service, request, path[0]);
    if (auto* refusal = std::get_if<http::Response>(&authorized)) {
        respond(std::move(*refusal));
        return;
    }
    const auto score = parse_decimal(path[1], std::numeric_limits<std::uint32_t>::max());
    if (!score) {
        respond(error_response(http::Status::bad_request,
                               "score must be a whole number from 0 to 4294967295"));
        return;
    }
    const auto top_score = service.store.raise_top_score(
        std::get<storage::SessionOwner>(authorized).id, static_cast<std::uint32_t>(*score));
    service.leaderboard.top_score_reached(top_score);
    respond(json_response(http::Status::ok, {{"topScore", top_score}}));
}

}  // namespace hexbuster::api
