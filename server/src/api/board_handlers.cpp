/*
 * Answers the ranking requests. The all-time board and this week's come from memory, ended weeks
 * from past_weeks, and the following board is put together per request from the scores of the
 * chosen board. All of them pass their rows through entries_json and one of two answer builders,
 * so a client can read every board the same way.
 */
#include "api/board_handlers.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "api/board_choice.hpp"
#include "api/responses.hpp"
#include "api/session_guard.hpp"
#include "clock/utc_clock.hpp"
#include "clock/utc_week.hpp"

namespace hexbuster::api {
namespace {

// Ranks and order are taken as they come, so the rows must be sorted and numbered already.
nlohmann::json entries_json(const std::vector<ranking::Placed>& rows) {
    auto entries = nlohmann::json::array();
    for (const auto& placed : rows) {
        entries.push_back(
            {{"rank", placed.rank}, {"username", placed.username}, {"topScore", placed.top_score}});
    }
    return entries;
}

http::Response all_time_answer(const std::vector<ranking::Placed>& rows) {
    return json_response(http::Status::ok,
                         {{"board", "all"}, {"endsAt", nullptr}, {"entries", entries_json(rows)}});
}

http::Response week_answer(std::int64_t week, const std::vector<ranking::Placed>& rows) {
    return json_response(http::Status::ok,
                         {{"board", clock::week_label(week)},
                          {"endsAt", clock::utc_timestamp(week + clock::week_seconds)},
                          {"entries", entries_json(rows)}});
}

}  // namespace

void all_time_board(Service& service, const http::Request&, const PathParameters&,
                    http::Respond respond) {
    respond(all_time_answer(service.ranks.top(service.board_rows)));
}

void this_week_board(Service& service, const http::Request&, const PathParameters&,
                     http::Respond respond) {
    // The week and its rows come from one call, so the label fits the rows even when a new week
    // begins meanwhile.
    const auto board = service.week_board.top(service.board_rows);
    respond(week_answer(board.week, board.rows));
}

void week_board(Service& service, const http::Request&, const PathParameters& path,
                http::Respond respond) {
    const auto week = clock::parse_week_label(path[0]);
    if (!week) {
        respond(error_response(http::Status::bad_request,
                               "a week is named like 2026-W53 (an ISO 8601 week)"));
        return;
    }
    // Read once and used for both comparisons, so the request is judged against a single idea of
    // the current week.
    const auto current = service.week_board.top(service.board_rows);
    if (*week > current.week) {
        respond(error_response(http::Status::not_found, "that week has not begun"));
        return;
    }
    if (*week == current.week) {
        respond(week_answer(current.week, current.rows));
        return;
    }
    // Only ended weeks get here; the future and the running week have been answered above.
    respond(week_answer(*week, *service.past_weeks.board(*week)));
}

void following_board(Service& service, const http::Request& request, const PathParameters&,
                     http::Respond respond) {
    const auto choice = board_choice(request);
    // Checked before the session, so a bad board name gets 400 even from someone not logged in.
    if (!choice) {
        respond(error_response(http::Status::bad_request, "board must be all or week"));
        return;
    }
    const auto owner = session_of(service, request);
    if (!owner) {
        respond(error_response(http::Status::unauthorized, "log in first"));
        return;
    }
    auto names = service.store.following(owner->id);
    // The player is not among those they follow, so their own name is added to be ranked with
    // them.
    names.push_back(owner->username);
    const auto week = service.week_board.week();
    // Scores from the boards in memory: a player off a board (no score there, or not shown on
    // boards at all) is off this one too.
    std::vector<ranking::Placed> rows;
    for (auto& name : names) {
        const auto score = *choice == BoardChoice::week ? service.week_board.score(name)
                                                        : service.ranks.score(name);
        // Rank 0 is a placeholder until the rows are sorted. The name is moved only after its
        // score has been looked up.
        if (score) rows.push_back({0, std::move(name), *score});
    }
    // Higher scores come first and equal ones go by name, which keeps the order the same from one
    // request to the next.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.top_score != b.top_score ? a.top_score > b.top_score : a.username < b.username;
    });
    // Tied players still get different ranks: amy 80, bob 80 and carl 50 become 1, 2 and 3. These
    // ranks count within this group, not on the whole board.
    for (std::size_t index = 0; index < rows.size(); ++index) rows[index].rank = index + 1;
    respond(*choice == BoardChoice::week ? week_answer(week, rows) : all_time_answer(rows));
}

}  // namespace hexbuster::api
