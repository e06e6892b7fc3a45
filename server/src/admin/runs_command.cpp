/*
 * Lists the kept runs of one player or removes a single run. The list resolves the typed name to
 * an account and prints through print_kept_runs; a removal takes a run id instead and is left to
 * decide_run. Words, options and the reason are checked before either opens the store.
 */
#include "admin/runs_command.hpp"

#include "accounts/account_rules.hpp"
#include "admin/output.hpp"
#include "admin/run_decision.hpp"

namespace hexbuster::admin {
namespace {

int list_kept_runs(const CommandLine& line, const std::string& typed) {
    const auto store = open_command_store(line);
    const auto name = accounts::username_for_lookup(typed);
    // Both an unusable name and an unknown one leave the account empty and share one refusal.
    const auto account = name ? store->find_account(*name) : std::nullopt;
    if (!account) return report(refused, "no account is named " + typed);
    // Runs are looked up by account id, not by the name as typed.
    print_kept_runs(line, store->kept_runs(account->id));
    return done;
}

}  // namespace

int run_runs_command(const CommandLine& line) {
    const auto& words = line.words;
    if (words.size() == 3 && words[1] == "list") {
        if (const auto option = unexpected_option(line, {"--public-url"}))
            return report(bad_usage, "runs list takes no " + *option);
        return list_kept_runs(line, words[2]);
    }
    if (words.size() == 3 && words[1] == "remove") {
        if (const auto option = unexpected_option(line, {"--reason"}))
            return report(bad_usage, "runs remove takes no " + *option);
        // Missing and empty reasons are refused alike, before anything is removed.
        if (!line.reason || line.reason->empty())
            return report(bad_usage, "runs remove needs --reason TEXT: the player is shown it");
        return decide_run(line, words[2], storage::RunAction::remove);
    }
    return report(bad_usage, "runs list USER | runs remove RUN --reason TEXT");
}

}  // namespace hexbuster::admin
