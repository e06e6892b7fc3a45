/*
 * Carries out one decision on a kept run for both the review and the runs commands. The store
 * applies the action and returns a verdict; a refusal is reported at once, and after a success the
 * run is read again so that the printed state is the one now stored.
 */
#include "admin/run_decision.hpp"

#include <cstdio>

#include "admin/output.hpp"

namespace hexbuster::admin {

int decide_run(const CommandLine& line, const std::string& run_id, storage::RunAction action) {
    const auto store = open_command_store(line);
    const auto outcome = store->decide_run(run_id, action, acting(line));
    switch (outcome.verdict) {
        case storage::ModerationVerdict::done:
            break;
        case storage::ModerationVerdict::unknown:
            return report(refused, "no kept run has the id " + run_id);
        case storage::ModerationVerdict::already_decided:
            return report(refused, "run " + run_id + " is not held: it has been decided already");
        case storage::ModerationVerdict::already_removed:
            return report(refused, "run " + run_id + " has been removed already");
        // The verdict type is shared with player moderation, so values that do not fit a run need
        // an answer too.
        default:
            return report(refused, "run " + run_id + " cannot be decided so");
    }
    // This has to follow the decision: the lookup shows its effect, and finding nothing is a valid
    // result, not an error.
    const auto run = store->kept_run(run_id);
    // Approved and then pruned at once: worse than the player's best kept runs.
    const auto state = run ? std::string(storage::run_state_name(run->state)) : "dropped";
    if (line.json) {
        print_json({{"run", run_id}, {"player", outcome.username}, {"state", state}});
    } else {
        std::printf("run %s of %s is now %s\n", run_id.c_str(), outcome.username.c_str(),
                    state.c_str());
    }
    return done;
}

}  // namespace hexbuster::admin
