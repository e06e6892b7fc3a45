/*
 * Compares a posted run with its ticket and with what the replay produced. Each check tests its
 * rules in order and returns the sentence for the first one broken, or nullopt when they hold. The
 * ticket and header checks need no replay outcome, while the score and achievement checks read
 * one.
 */
#include "runs/run_checks.hpp"

#include <algorithm>

#include "runs/real_time.hpp"

namespace hexbuster::runs {

std::optional<std::string> ticket_problem(const std::optional<storage::RunRecord>& run,
                                          storage::UserId user, std::int64_t now) {
    if (!run) return "unknown run: start a new game";
    if (run->user != user) return "this run belongs to another player";
    // The expiry second itself is too late: a ticket with expires_at 1000 passes at 999 and is
    // refused at 1000.
    if (run->expires_at <= now) return "this run has expired";
    return std::nullopt;
}

std::optional<std::string> header_problem(const replay::Header& header, std::uint64_t ticket_seed) {
    if (header.rules_identity != replay::rules_identity())
        return "the recording was made by another version of the game";
    if (header.seed != ticket_seed) return "the recording does not start from this run's seed";
    return std::nullopt;
}

std::optional<std::string> score_problem(const replay::Outcome& outcome, std::uint32_t posted) {
    if (!outcome.ended) return "the replayed game does not reach its end";
    if (outcome.final_score != posted) return "the score differs from the replayed game's";
    return std::nullopt;
}

std::optional<std::string> achievement_problem(const replay::Outcome& outcome, int achievement,
                                               std::int64_t issued_at, std::int64_t arrived_at_ms) {
    const auto posted =
        std::find(outcome.achievements.begin(), outcome.achievements.end(), achievement);
    if (posted == outcome.achievements.end())
        return "the replayed game does not earn this achievement";
    // The two lists are read in parallel: with achievements {3, 7}, a posted 7 gives index 1 and
    // so the second step count. If the step list is too short for that, fixed_steps stands in.
    const auto index = static_cast<std::size_t>(posted - outcome.achievements.begin());
    // The whole recording's game time bounds the moment it was posted from above.
    const auto steps = index < outcome.achievement_steps.size() ? outcome.achievement_steps[index]
                                                                : outcome.fixed_steps;
    return real_time_problem(game_ms(steps), issued_at, arrived_at_ms);
}

}  // namespace hexbuster::runs
