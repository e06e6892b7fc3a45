/*
 * Turns a finished replay into a verdict on a score post. observations_of lists the checkpoint
 * lengths for the replay to observe, and judge_score later matches the steps seen at those
 * prefixes to the checkpoints by index, so both need the same checkpoints in the same order. The
 * first broken rule refuses the run, while doubts about its pace or inputs only add held reasons
 * to an accepted one.
 */
#include "runs/run_verdict.hpp"

#include "runs/checkpoints.hpp"
#include "runs/pacing.hpp"
#include "runs/real_time.hpp"
#include "runs/run_checks.hpp"

namespace hexbuster::runs {
namespace {

std::string joined(const std::vector<std::string>& sentences) {
    std::string text;
    for (const auto& sentence : sentences) text += (text.empty() ? "" : "; ") + sentence;
    return text;
}

}  // namespace

replay::Observations observations_of(std::span<const storage::Checkpoint> checkpoints) {
    replay::Observations observations;
    observations.prefix_lengths.reserve(checkpoints.size());
    for (const auto& checkpoint : checkpoints)
        observations.prefix_lengths.push_back(static_cast<std::size_t>(checkpoint.length));
    return observations;
}

ScoreVerdict judge_score(const replay::Outcome& outcome, std::uint32_t posted,
                         std::int64_t issued_at, std::span<const storage::Checkpoint> checkpoints,
                         std::int64_t arrived_at_ms) {
    if (auto problem = score_problem(outcome, posted)) return *problem;
    const auto played_ms = game_ms(outcome.fixed_steps);
    if (auto problem = real_time_problem(played_ms, issued_at, arrived_at_ms)) return *problem;
    std::vector<PacePoint> paced;
    paced.reserve(checkpoints.size());
    for (std::size_t index = 0; index < checkpoints.size(); ++index) {
        // A checkpoint has no step count when the list is too short or its entry is empty; either
        // way the run is refused.
        const auto steps = index < outcome.steps_at_prefixes.size()
                               ? outcome.steps_at_prefixes[index]
                               : std::nullopt;
        if (!steps) return std::string(unmatched_checkpoint_reason);
        const auto at_ms = game_ms(*steps);
        // Each checkpoint is timed against its own arrival, so a game that fits the time overall
        // is still refused if it was ahead at an earlier checkpoint.
        if (auto problem = real_time_problem(at_ms, issued_at, checkpoints[index].arrived_at_ms))
            return *problem;
        paced.push_back({at_ms, checkpoints[index].arrived_at_ms});
    }
    auto held = pace_holds(paced, played_ms);
    if (const auto signals = replay::beyond_a_person(outcome.signals); !signals.empty())
        held.push_back({"signals", joined(signals)});
    return AcceptedRun{played_ms, std::move(held), pace_summary(paced, played_ms), outcome.signals};
}

}  // namespace hexbuster::runs
