/*
 * Turns admin results into text on standard output. print_kept_runs is where lists of runs enter:
 * with line.json set, each run goes through kept_run_json into one array for print_json, otherwise
 * it is flattened into a row of strings for print_table. Both forms take their link from
 * watch_link, so a script and a person get the same address for a run.
 */
#include "admin/output.hpp"

#include <algorithm>
#include <cstdio>

#include "api/run_measures.hpp"

namespace hexbuster::admin {

// Each row must have at least as many cells as there are headers, because row[column] is read
// without a bounds check.
void print_table(const std::vector<std::string>& headers,
                 const std::vector<std::vector<std::string>>& rows) {
    if (rows.empty()) {
        std::puts("(none)");
        return;
    }
    // Widths are counted in bytes, as size() gives them, and start from the header so that a title
    // longer than its values still fits.
    std::vector<std::size_t> widths(headers.size());
    for (std::size_t column = 0; column < headers.size(); ++column) {
        widths[column] = headers[column].size();
        for (const auto& row : rows) widths[column] = std::max(widths[column], row[column].size());
    }
    const auto print_row = [&](const std::vector<std::string>& cells) {
        std::string line;
        for (std::size_t column = 0; column < cells.size(); ++column) {
            line += cells[column];
            // The last cell gets no padding, so lines do not end in blanks. The subtraction is
            // unsigned but cannot wrap, as the width is the column's maximum: width 6 and a cell
            // of 4 give 6 - 4 + 2 = 4 spaces.
            if (column + 1 < cells.size())
                line.append(widths[column] - cells[column].size() + 2, ' ');
        }
        std::puts(line.c_str());
    };
    print_row(headers);
    for (const auto& row : rows) print_row(row);
}

void print_json(const nlohmann::json& value) {
    // An indent of 2 spreads the value over several lines. dump throws on text that is not valid
    // UTF-8.
    std::puts(value.dump(2).c_str());
}

std::string watch_link(const CommandLine& line, const storage::KeptRun& run) {
    return line.public_url + "/play/index.html?run=" + run.run_id + "&key=" + run.watch_key;
}

nlohmann::json kept_run_json(const CommandLine& line, const storage::KeptRun& run) {
    // Made an array at once, so a run without reasons shows [] and not null.
    auto held = nlohmann::json::array();
    for (const auto& reason : run.held)
        held.push_back({{"code", reason.code}, {"detail", reason.detail}});
    return {{"run", run.run_id},
            {"player", run.username},
            {"score", run.run.score},
            {"date", run.run.recorded_at},
            {"state", storage::run_state_name(run.state)},
            {"gameMs", run.game_ms},
            {"held", held},
            {"checkpoints", api::measure(run.checkpoints)},
            {"signals", api::measure(run.signals)},
            {"reason", run.decision_reason},
            {"decidedAt", run.decided_at},
            {"watch", watch_link(line, run)}};
}

namespace {

// "code: detail; code: detail"
std::string reasons_text(const std::vector<storage::HeldReason>& held) {
    std::string text;
    // The separator goes in front of every reason but the first, which finds the text still empty.
    for (const auto& reason : held)
        text += (text.empty() ? "" : "; ") + reason.code + ": " + reason.detail;
    return text.empty() ? "-" : text;
}

}  // namespace

void print_kept_runs(const CommandLine& line, const std::vector<storage::KeptRun>& runs) {
    if (line.json) {
        // No runs print as [], which a script can still parse, where the table would say "(none)".
        auto list = nlohmann::json::array();
        for (const auto& run : runs) list.push_back(kept_run_json(line, run));
        print_json(list);
        return;
    }
    std::vector<std::vector<std::string>> rows;
    rows.reserve(runs.size());
    for (const auto& run : runs) {
        // The cells must stay in the order of the headers passed to print_table below. A
        // decision's reason takes the place of the held reasons in WHY, and the long link comes
        // last, where it needs no padding.
        rows.push_back({run.run_id, run.username, std::to_string(run.run.score),
                        run.run.recorded_at, std::string(storage::run_state_name(run.state)),
                        run.decision_reason.empty() ? reasons_text(run.held) : run.decision_reason,
                        watch_link(line, run)});
    }
    print_table({"RUN", "PLAYER", "SCORE", "DATE", "STATE", "WHY", "WATCH"}, rows);
}

}  // namespace hexbuster::admin
