/*
 * Answers calls about how a player stands: the rank with its neighbours, the profile, and
 * achievement statistics that are served as prepared text. A name from the path leads through
 * username_for_lookup and the store to an account, whose stored username is then the key into
 * week_board or ranks, as the request's board choice says. The profile joins store data with that
 * rank and adds the held and decided runs when the viewer's session belongs to the same account.
 */
#include "api/ranking_handlers.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "accounts/account_rules.hpp"
#include "api/board_choice.hpp"
#include "api/held_reasons.hpp"
#include "api/responses.hpp"
#include "api/session_guard.hpp"

namespace hexbuster::api {
namespace {

constexpr std::size_t neighbours = 5;
// The newest held runs a profile lists to its owner.
constexpr std::size_t listed_held_runs = 20;

// Both branches are made json explicitly, as a number and nullptr share no type. A missing rank
// shows as null, not as 0.
nlohmann::json rank_or_null(const std::optional<std::uint64_t>& rank) {
    return rank ? nlohmann::json(*rank) : nlohmann::json(nullptr);
}

}  // namespace

void user_rank(Service& service, const http::Request& request, const PathParameters& path,
               http::Respond respond) {
    // An empty choice is refused before the store is asked.
    const auto choice = board_choice(request);
    if (!choice) {
        respond(error_response(http::Status::bad_request, "board must be all or week"));
        return;
    }
    const auto name = accounts::username_for_lookup(path[0]);
    const auto account = name ? service.store.find_account(*name) : std::nullopt;
    if (!account) {
        respond(error_response(http::Status::not_found, "no such user"));
        return;
    }
    // The board is asked with the account's stored username, not with the spelling in the path.
    const auto standing = *choice == BoardChoice::week
                              ? service.week_board.standing(account->username, neighbours)
                              : service.ranks.standing(account->username, neighbours);
    // A player without a standing still gets a 200 with the same members, so a client can read
    // rank and find null.
    if (standing) {
        auto around = nlohmann::json::array();
        for (const auto& placed : standing->around) {
            around.push_back({{"rank", placed.rank},
                              {"username", placed.username},
                              {"topScore", placed.top_score}});
        }
        respond(json_response(http::Status::ok, {{"rank", standing->player.rank},
                                                 {"topScore", standing->player.top_score},
                                                 {"around", around}}));
        return;
    }
    // Not ranked: no verified score yet.
    respond(json_response(
        http::Status::ok,
        {{"rank", nullptr}, {"topScore", nullptr}, {"around", nlohmann::json::array()}}));
}

void achievement_stats(Service& service, const http::Request&, const PathParameters&,
                       http::Respond respond) {
    http::Response response;
    // The prepared text is copied into the body; the status stays at Response's default.
    response.body = *service.achievement_stats.json();
    respond(std::move(response));
}

// The player's own runs held for review, newest first: only their owner sees them.
nlohmann::json held_runs_json(Service& service, storage::UserId user) {
    auto list = nlohmann::json::array();
    // The limit goes to the store, so nothing needs cutting here, unlike in decided_runs_json.
    for (const auto& run : service.store.held_runs(user, listed_held_runs)) {
        list.push_back({{"score", run.score},
                        {"date", run.recorded_at},
                        {"held", held_reasons_json(run.held)}});
    }
    return list;
}

// The player's runs a moderator rejected or removed, newest first, with the moderator's reason.
nlohmann::json decided_runs_json(Service& service, storage::UserId user) {
    auto list = nlohmann::json::array();
    // This call takes neither a state nor a limit, so both are applied below.
    for (const auto& run : service.store.kept_runs(user)) {
        if (run.state != storage::RunState::rejected && run.state != storage::RunState::removed)
            continue;
        list.push_back({{"run", run.run_id},
                        {"score", run.run.score},
                        {"date", run.run.recorded_at},
                        {"state", storage::run_state_name(run.state)},
                        {"reason", run.decision_reason},
                        {"decidedAt", run.decided_at}});
    }
    // Kept oldest first: the newest first here, as many as the held runs.
    std::reverse(list.begin(), list.end());
    // Cut after the reversal so that the oldest go: of 25 decided runs the 20 newest stay and 5
    // are erased. Cutting first would keep the oldest instead.
    if (list.size() > listed_held_runs)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(listed_held_runs), list.end());
    return list;
}

void user_profile(Service& service, const http::Request& request, const PathParameters& path,
                  http::Respond respond) {
    const auto choice = board_choice(request);
    if (!choice) {
        respond(error_response(http::Status::bad_request, "board must be all or week"));
        return;
    }
    const auto name = accounts::username_for_lookup(path[0]);
    const auto account = name ? service.store.find_account(*name) : std::nullopt;
    // Each step stays empty once an earlier one failed, so a malformed name, an unknown account
    // and a missing profile end in the same 404.
    const auto profile = account ? service.store.profile(account->id) : std::nullopt;
    if (!profile) {
        respond(error_response(http::Status::not_found, "no such user"));
        return;
    }
    // The date is given only together with a verified score; without one the whole member is null.
    const auto best = profile->verified_score ? nlohmann::json{{"score", *profile->verified_score},
                                                               {"date", profile->verified_at}}
                                              : nlohmann::json(nullptr);
    nlohmann::json answer{{"username", account->username},
                          {"createdAt", profile->created_at},
                          {"gamesPlayed", profile->games_played},
                          {"verifiedBest", best},
                          {"rank", rank_or_null(*choice == BoardChoice::week
                                                    ? service.week_board.rank(account->username)
                                                    : service.ranks.rank(account->username))}};
    // Every viewer is told that a profile is hidden; the reason is added below for its owner only.
    answer["hidden"] = !profile->hidden_at.empty();
    // A missing or foreign session is no error here: that viewer gets the answer without the
    // private members. Comparing ids ties them to the account, not to the name in the path.
    if (const auto viewer = session_of(service, request); viewer && viewer->id == account->id) {
        answer["heldRuns"] = held_runs_json(service, account->id);
        answer["decidedRuns"] = decided_runs_json(service, account->id);
        if (!profile->hidden_at.empty()) answer["hiddenReason"] = profile->hidden_reason;
    }
    respond(json_response(http::Status::ok, answer));
}

}  // namespace hexbuster::api
