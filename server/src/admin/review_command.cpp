/*
 * Lists the runs waiting for a decision and approves or rejects one of them. Words and options are
 * checked first; the list is then printed through print_kept_runs, while both decisions go to
 * decide_run, which differs only by the action it is given.
 */
#include "admin/review_command.hpp"

#include "admin/output.hpp"
#include "admin/run_decision.hpp"

namespace hexbuster::admin {
namespace {

int list_held_runs(const CommandLine& line) {
    // The temporary store lives until the end of this statement, so it is still open while the
    // runs are printed.
    print_kept_runs(line, open_command_store(line)->review_queue());
    return done;
}

}  // namespace

int run_review_command(const CommandLine& line) {
    const auto& words = line.words;
    if (words.size() == 2 && words[1] == "list") {
        // --public-url belongs to the list alone, as the decisions print no watch link.
        if (const auto option = unexpected_option(line, {"--public-url"}))
            return report(bad_usage, "review list takes no " + *option);
        return list_held_runs(line);
    }
    if (words.size() == 3 && words[1] == "approve") {
        if (const auto option = unexpected_option(line, {"--reason"}))
            return report(bad_usage, "review approve takes no " + *option);
        // Approving works with or without a reason; rejecting below insists on one.
        return decide_run(line, words[2], storage::RunAction::approve);
    }
    if (words.size() == 3 && words[1] == "reject") {
        if (const auto option = unexpected_option(line, {"--reason"}))
            return report(bad_usage, "review reject takes no " + *option);
        if (!line.reason || line.reason->empty())
            return report(bad_usage, "review reject needs --reason TEXT: the player is shown it");
        return decide_run(line, words[2], storage::RunAction::reject);
    }
    return report(bad_usage, "review list | review approve RUN | review reject RUN --reason TEXT");
}

}  // namespace hexbuster::admin
