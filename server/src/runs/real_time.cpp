/*
 * Converts fixed steps to game time and tests whether that much play fits into the time since the
 * ticket was issued. The units differ, with the issuing time in seconds and the rest in
 * milliseconds, so it is scaled before they are compared.
 */
#include "runs/real_time.hpp"

#include <algorithm>

namespace hexbuster::runs {

std::int64_t game_ms(std::uint64_t steps) {
    // Multiplied before dividing to keep the fraction of a second: 90 steps give 1,500 ms. The
    // rest is cut off, so 1 step gives 16.
    return static_cast<std::int64_t>(steps * 1000 / fixed_steps_per_second);
}

std::optional<std::string> real_time_problem(std::int64_t game_ms, std::int64_t issued_at,
                                             std::int64_t seen_at_ms) {
    const std::int64_t wall_ms = seen_at_ms - issued_at * 1000;
    // A game of 100,000 ms is allowed 3,000 + 2,000 ms, so it passes from a wall time of 95,000
    // ms.
    if (static_cast<double>(game_ms) <= static_cast<double>(wall_ms + real_time_slack_ms) +
                                            real_time_slack_share * static_cast<double>(game_ms))
        return std::nullopt;
    return "the game had played " + seconds_text(game_ms) + " when its ticket was only " +
           seconds_text(std::max<std::int64_t>(wall_ms, 0)) +
           " old: only a game played live, as it happens, counts";
}

std::string seconds_text(std::int64_t ms) {
    // Adding half a second rounds to the nearest: 1,499 ms gives "1 s" and 1,500 ms gives "2 s".
    return std::to_string((ms + 500) / 1000) + " s";
}

}  // namespace hexbuster::runs
