/*
 * Lists the moderation log, optionally from a date on, as JSON or as a table. The words, options
 * and date are all checked before the store is opened, so a mistyped command never touches the
 * database. Both formats share the same records and the same way of naming the player.
 */
#include "admin/audit_command.hpp"

#include <regex>

#include "admin/output.hpp"

namespace hexbuster::admin {
namespace {

// Checks the shape alone: a day, or a day with a time ending in Z. regex_match must cover the
// whole text, so anything before or after the date is refused.
bool is_date(const std::string& text) {
    static const std::regex date(R"(\d{4}-\d{2}-\d{2}(T\d{2}:\d{2}:\d{2}Z)?)");
    return std::regex_match(text, date);
}

}  // namespace

int run_audit_command(const CommandLine& line) {
    if (line.words.size() != 2 || line.words[1] != "list")
        return report(bad_usage, "audit list [--since DATE]");
    if (const auto option = unexpected_option(line, {"--since"}))
        return report(bad_usage, "audit list takes no " + *option);
    const auto since = line.since.value_or("");
    // Tests whether the option was given, not whether it is empty: --since "" is refused, while
    // leaving it out passes an empty string to the log query.
    if (line.since && !is_date(since))
        return report(bad_usage, "--since takes a UTC date: YYYY-MM-DD or YYYY-MM-DDTHH:MM:SSZ");
    // The store is a temporary that is closed at the end of this statement; the records are held
    // by value and outlive it.
    const auto records = open_command_store(line)->moderation_log(since);
    // A record can outlast its account's name; the numeric id then still tells deleted players
    // apart.
    const auto player = [](const storage::ModerationRecord& record) {
        return record.username.empty() ? "(deleted account " + std::to_string(record.user) + ")"
                                       : record.username;
    };
    if (line.json) {
        auto list = nlohmann::json::array();
        for (const auto& record : records) {
            list.push_back({{"at", record.acted_at},
                            {"actor", record.actor},
                            {"action", record.action},
                            {"player", player(record)},
                            {"run", record.run_id},
                            {"reason", record.reason}});
        }
        print_json(list);
        return done;
    }
    // The table shows "-" for an empty run or reason to keep the column visible, whereas the JSON
    // above keeps the empty string.
    std::vector<std::vector<std::string>> rows;
    rows.reserve(records.size());
    for (const auto& record : records) {
        rows.push_back({record.acted_at, record.actor, record.action, player(record),
                        record.run_id.empty() ? "-" : record.run_id,
                        record.reason.empty() ? "-" : record.reason});
    }
    print_table({"AT", "ACTOR", "ACTION", "PLAYER", "RUN", "REASON"}, rows);
    return done;
}

}  // namespace hexbuster::admin
