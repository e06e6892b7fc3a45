/*
 * Reads the board parameter: a missing one means all time, an unknown one gives nothing, so
 * callers can refuse it.
 */
#include "api/board_choice.hpp"

#include "api/request_target.hpp"

namespace hexbuster::api {

std::optional<BoardChoice> board_choice(const http::Request& request) {
    const auto named = query_parameter(request.target, "board");
    if (!named || *named == "all") return BoardChoice::all;
    if (*named == "week") return BoardChoice::week;
    return std::nullopt;
}

}  // namespace hexbuster::api
