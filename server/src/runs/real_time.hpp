#pragma once
// Game time against wall time: a person's game takes at least as long on the clock as the game
// time it played, since the game's clock is the sum of its frames' real lengths (each clamped to
// 250 ms, so a pause costs game time nothing). What came in faster was played offline or sped up.

#include <cstdint>
#include <optional>
#include <string>

namespace hexbuster::runs {

inline constexpr std::uint64_t fixed_steps_per_second = 60;

// The game time of `steps` fixed steps, in whole milliseconds.
std::int64_t game_ms(std::uint64_t steps);

// Tolerance of the real-time rule: the ticket's issuing time is kept in whole seconds and the page
// takes the ticket before the game starts (both in the player's favour already); 3 s cover a server
// clock stepped back by its time service and the request's way, and 2 % of the game time a
// client clock that runs a little fast against the server's.
inline constexpr std::int64_t real_time_slack_ms = 3000;
inline constexpr double real_time_slack_share = 0.02;

// Nothing when `game_ms` of game time fits between the ticket's issuing (`issued_at`, Unix seconds)
// and the moment the server saw that much played (`seen_at_ms`, Unix milliseconds), within the
// tolerance; else the reason, for the player.
std::optional<std::string> real_time_problem(std::int64_t game_ms, std::int64_t issued_at,
                                             std::int64_t seen_at_ms);

// A span in milliseconds as whole seconds, rounded, as the reasons show it: "12 s".
std::string seconds_text(std::int64_t ms);

// Two accepted games of one player may share this much time. Honest ones share none: each run
// spans [ticket issued, issued + game time] and a game takes at least its game time on the clock,
// so it ends before its player takes the next ticket; but an issuing time kept in whole seconds
// moves a start by up to 1 s, and a server clock stepped by its time service by a little more.
inline constexpr std::int64_t overlap_tolerance_ms = 3000;

}  // namespace hexbuster::runs
