/*
 * Builds one JSON document from everything the store returns for the session's player and sends it
 * as a download. export_account finds the owner, loads the data and hands it to document, which
 * turns each list into an array and leaves missing values as null.
 */
#include "api/account_export.hpp"

#include <nlohmann/json.hpp>

#include "api/held_reasons.hpp"
#include "api/responses.hpp"
#include "api/session_guard.hpp"
#include "api/session_handlers.hpp"
#include "clock/utc_clock.hpp"
#include "clock/utc_week.hpp"

namespace hexbuster::api {
namespace {

// Keeps "no value" apart from a real zero: an empty score becomes null, a score of 0 stays 0.
template <typename Value>
nlohmann::json or_null(const std::optional<Value>& value) {
    if (!value) return nullptr;
    return *value;
}

// Seeds use all 64 bits: written as text, as the run ticket hands them out.
nlohmann::json recorded_run(const storage::BestRun& run) {
    // Readers that hold JSON numbers as doubles are exact only up to 2^53 = 9007199254740992;
    // larger seeds would be rounded, and a rounded seed is a different one.
    return {{"seed", std::to_string(run.seed)},
            {"rules", run.rules_identity},
            {"score", run.score},
            {"date", run.recorded_at},
            {"recording", run.recording}};
}

nlohmann::json document(const storage::PlayerData& data) {
    // Each list starts as an explicit array, so a player without entries gets [] and not null.
    auto achievements = nlohmann::json::array();
    for (const auto& achievement : data.achievements)
        achievements.push_back(
            {{"id", achievement.id}, {"earnedAt", or_null(achievement.earned_at)}});
    // Held runs as before; the other kept runs (public, rejected, removed) with their state.
    auto held_runs = nlohmann::json::array();
    auto kept_runs = nlohmann::json::array();
    for (const auto& kept : data.kept_runs) {
        auto run = recorded_run(kept.run);
        // The held reasons are written before the split below, so both lists carry them.
        run["held"] = held_reasons_json(kept.held);
        if (kept.state == storage::RunState::held) {
            held_runs.push_back(std::move(run));
            // The run has been moved from by now, so the rest of the loop body must be skipped; a
            // held run therefore has neither "state" nor "reason".
            continue;
        }
        run["state"] = storage::run_state_name(kept.state);
        run["reason"] = kept.decision_reason;
        kept_runs.push_back(std::move(run));
    }
    auto runs = nlohmann::json::array();
    // These are the issued tickets, not the recordings above: one without a score or a game time
    // is listed with null in its place.
    for (const auto& ticket : data.runs) {
        runs.push_back({{"issuedAt", clock::utc_timestamp(ticket.issued_at)},
                        {"score", or_null(ticket.score)},
                        {"gameMilliseconds", or_null(ticket.game_ms)}});
    }
    auto sessions = nlohmann::json::array();
    for (const auto& session : data.sessions) sessions.push_back(session_record(session));
    auto week_bests = nlohmann::json::array();
    for (const auto& best : data.week_bests) {
        week_bests.push_back({{"week", clock::week_label(best.week)},
                              {"score", best.score},
                              {"date", best.recorded_at}});
    }
    // bestRun names the json type for its null because both branches of the conditional need a
    // common type. The verified score may be missing as well, and is then null while topScore is
    // still a number.
    return {{"exportedAt", clock::utc_timestamp()},
            {"account",
             {{"username", data.username},
              {"email", data.email},
              {"createdAt", data.created_at},
              {"topScore", data.top_score},
              {"verifiedScore", or_null(data.verified_score)},
              {"gamesPlayed", data.games_played}}},
            {"achievements", achievements},
            {"bestRun", data.best_run ? recorded_run(*data.best_run) : nlohmann::json(nullptr)},
            {"heldRuns", held_runs},
            {"keptRuns", kept_runs},
            {"runs", runs},
            {"sessions", sessions},
            {"weeklyBests", week_bests},
            {"following", data.following}};
}

}  // namespace

void export_account(Service& service, const http::Request& request, const PathParameters&,
                    http::Respond respond) {
    const auto owner = session_of(service, request);
    // The store is asked only when there is an owner. The session's token hash goes along with the
    // id and the current time.
    const auto data =
        owner ? service.store.player_data(owner->id, clock::unix_seconds(),
                                          session_token_hash(service, request).value_or(""))
              : std::nullopt;
    // One test covers both a request without a session and an account for which the store has no
    // data; both get 401.
    if (!data) {
        respond(error_response(http::Status::unauthorized, "log in first"));
        return;
    }
    auto response = json_response(http::Status::ok, document(*data));
    // A fixed file name: the user name may hold characters a header cannot.
    response.headers.emplace_back("Content-Disposition",
                                  "attachment; filename=\"hexbuster-account.json\"");
    // The document holds personal data, so no cache on the way may keep a copy.
    response.headers.emplace_back("Cache-Control", "no-store");
    respond(std::move(response));
}

}  // namespace hexbuster::api
