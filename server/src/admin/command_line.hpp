#pragma once
// The words and options of an operator's command, read the same way by every command family:
// options may come before or after the words, and each command says which it takes.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "config/options.hpp"
#include "storage/store.hpp"

namespace hexbuster::admin {

// Exit statuses: done, refused (an unknown run or player, a run already decided), bad usage.
inline constexpr int done = 0;
inline constexpr int refused = 1;
inline constexpr int bad_usage = 2;

struct CommandLine {
    std::vector<std::string> words;  // the command and its arguments, in order
    std::string database_url;        // --database, else HEXBUSTER_DATABASE, else the default
    std::string public_url;          // --public-url, else HEXBUSTER_PUBLIC_URL; may be empty
    std::string actor;               // --actor, else the operating-system user
    std::optional<std::string> reason;
    std::optional<std::string> since;
    bool json = false;
    bool help = false;
    std::set<std::string> given;  // the options given, by name ("--reason")
};

// The problem with the arguments (an unknown option, one without its value), or what they say.
std::variant<CommandLine, std::string> read_command_line(const std::vector<std::string>& arguments,
                                                         const config::Environment& environment);

// Nothing when only `allowed` options were given, else the first other one.
std::optional<std::string> unexpected_option(const CommandLine& line,
                                             const std::set<std::string>& allowed);

// Who did it, when and why, for the moderation record.
storage::Acting acting(const CommandLine& line);

// The store at the command's database; its schema is migrated as a server's start would.
std::unique_ptr<storage::Store> open_command_store(const CommandLine& line);

// Reports a refusal or a usage problem on standard error; answers `status`.
int report(int status, const std::string& problem);

}  // namespace hexbuster::admin
