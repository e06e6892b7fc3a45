#include "admin/runs_command.hpp"

#include "accounts/account_rules.hpp"
#include "admin/output.hpp"
#include "admin/run_decision.hpp"

namespace hexbuster::admin {
namespace {

int list_kept_runs(const CommandLine& line, const std::string& typed) {
    const auto store = open_command_store(line);
    const auto name = accounts::username_for_lookup(typed);
    const auto account = name ? store->find_account(*name) : std::nullopt;
    if (!account) return report(refused, "no account is named " + typed);
    const auto runs = store->kept_runs(account->id);
    if (line.json) {
        auto list = nlohmann::json::array();
        for (const auto& run : runs) list.push_back(kept_run_json(line, run));
        print_json(list);
        return done;
    }
    std::vector<std::vector<std::string>> rows;
    rows.reserve(runs.size());
    for (const auto& run : runs) {
        rows.push_back({run.run_id, std::to_string(run.run.score), run.run.recorded_at,
                        std::string(storage::run_state_name(run.state)),
                        run.decision_reason.empty() ? reasons_text(run.held) : run.decision_reason,
                        watch_link(line, run)});
    }
    print_table({"RUN", "SCORE", "DATE", "STATE", "WHY", "WATCH"}, rows);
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
        if (!line.reason || line.reason->empty())
            return report(bad_usage, "runs remove needs --reason TEXT: the player is shown it");
        return decide_run(line, words[2], storage::RunAction::remove);
    }
    return report(bad_usage, "runs list USER | runs remove RUN --reason TEXT");
}

}  // namespace hexbuster::admin
