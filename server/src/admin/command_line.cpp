/*
 * Turns raw arguments into a CommandLine in one pass, then fills gaps from the environment and the
 * operating system. The parser accepts each known option for every command; a command narrows that
 * down with unexpected_option, using the recorded set of given names. The remaining helpers build
 * on the finished CommandLine, to open its store, describe who is acting and report a failure.
 */
#include "admin/command_line.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>

#include "accounts/account_rules.hpp"
#include "clock/utc_clock.hpp"
#include "config/database_location.hpp"
#include "storage/open_store.hpp"

namespace hexbuster::admin {
namespace {

// An option added here also needs a branch in read_command_line, where the last else stores any
// unmatched one as --since.
const std::set<std::string> options_with_values{"--database", "--public-url", "--actor", "--reason",
                                                "--since"};
const std::set<std::string> flags{"--json", "--help", "-h"};

std::string operating_system_user() {
    if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_name != nullptr)
        return entry->pw_name;
    // A user id may have no passwd entry, as is common in containers; the record then still gets
    // an actor, such as "uid 1000".
    return "uid " + std::to_string(geteuid());
}

}  // namespace

std::variant<CommandLine, std::string> read_command_line(const std::vector<std::string>& arguments,
                                                         const config::Environment& environment) {
    CommandLine line;
    // Kept apart from the line so that an option left out can be told from one given as empty;
    // only the former falls back to a default.
    std::optional<std::string> database, public_url, actor;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const auto& argument = arguments[index];
        if (flags.contains(argument)) {
            line.given.insert(argument);
            if (argument == "--json")
                line.json = true;
            else
                line.help = true;
            continue;
        }
        if (options_with_values.contains(argument)) {
            if (index + 1 == arguments.size()) return argument + " needs a value";
            line.given.insert(argument);
            // The next argument is the value whatever it looks like, so --reason --json sets the
            // reason to "--json". Skipping past it keeps it out of the words. When an option is
            // repeated, the last value wins.
            const auto& value = arguments[++index];
            if (argument == "--database")
                database = value;
            else if (argument == "--public-url")
                public_url = value;
            else if (argument == "--actor")
                actor = value;
            else if (argument == "--reason")
                line.reason = value;
            else
                line.since = value;
            continue;
        }
        // Reached only by arguments that are no known option. Those with a single dash, apart from
        // -h, count as words.
        if (argument.starts_with("--")) return "unknown option " + argument;
        line.words.push_back(argument);
    }
    line.database_url =
        database ? *database
                 : environment("HEXBUSTER_DATABASE").value_or(config::default_database_url());
    // Trailing slashes are dropped so that a path beginning with "/" can be appended without
    // doubling it.
    line.public_url = public_url ? *public_url : environment("HEXBUSTER_PUBLIC_URL").value_or("");
    while (line.public_url.ends_with('/')) line.public_url.pop_back();
    line.actor = actor ? *actor : operating_system_user();
    // Catches an explicit --actor "", which would leave actions recorded without a name.
    if (line.actor.empty()) return "--actor needs a name";
    return line;
}

std::optional<std::string> unexpected_option(const CommandLine& line,
                                             const std::set<std::string>& allowed) {
    // The set is sorted, so with several unexpected options the first by name is reported, not the
    // first typed. The three exempt here are accepted by every command that asks.
    for (const auto& option : line.given) {
        if (option != "--database" && option != "--json" && option != "--actor" &&
            !allowed.contains(option))
            return option;
    }
    return std::nullopt;
}

storage::Acting acting(const CommandLine& line) {
    // The time is taken at this call, not when the arguments were read, and a missing reason
    // becomes an empty one.
    return {line.actor, clock::utc_timestamp(), line.reason.value_or("")};
}

std::unique_ptr<storage::Store> open_command_store(const CommandLine& line) {
    return storage::open_store(line.database_url, 1, accounts::username_key);
}

int report(int status, const std::string& problem) {
    std::fprintf(stderr, "hexbuster-server admin: %s\n", problem.c_str());
    return status;
}

}  // namespace hexbuster::admin
