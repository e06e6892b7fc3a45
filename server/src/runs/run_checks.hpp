#pragma once
// The rules a run must meet before its post is recorded, each answering the refusal's reason in
// words a player understands, or nothing when the rule holds.

#include <cstdint>
#include <optional>
#include <string>

#include "replay/replay.hpp"
#include "storage/store.hpp"

namespace hexbuster::runs {

// The ticket exists, is the user's own and has not expired (a spent one may still carry
// achievements; the score post decides about spending).
std::optional<std::string> ticket_problem(const std::optional<storage::RunRecord>& run,
                                          storage::UserId user, std::int64_t now);

// The recording was made by these rules, from the ticket's seed.
std::optional<std::string> header_problem(const replay::Header& header, std::uint64_t ticket_seed);

// The replay reached the end report with exactly the posted score.
std::optional<std::string> score_problem(const replay::Outcome& outcome, std::uint32_t posted);

// The replayed game posted the achievement, after no more game time than had passed between the
// ticket's issue (`issued_at`, Unix seconds) and the post's arrival (Unix milliseconds).
std::optional<std::string> achievement_problem(const replay::Outcome& outcome, int achievement,
                                               std::int64_t issued_at, std::int64_t arrived_at_ms);

}  // namespace hexbuster::runs
