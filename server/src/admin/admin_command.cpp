/*
 * Reads the operator's command line once and hands it to the command family named by its first
 * word. Usage problems and help are settled here, before a family runs or a store is opened. Four
 * families receive the parsed CommandLine, while account gets a rebuilt argument list, because it
 * parses its options itself.
 */
#include "admin/admin_command.hpp"

#include <cstdio>
#include <variant>

#include "admin/account_command.hpp"
#include "admin/audit_command.hpp"
#include "admin/command_line.hpp"
#include "admin/player_command.hpp"
#include "admin/review_command.hpp"
#include "admin/runs_command.hpp"

namespace hexbuster::admin {

// The parser does not read this text, so a new command or option needs its line here besides its
// handling in the code.
const char* admin_usage() {
    return "usage: hexbuster-server admin [--database URL] [--json] [--actor NAME] COMMAND\n"
           "  review list [--public-url URL]      held runs: player, score, date, why, watch link\n"
           "  review approve RUN [--reason TEXT]  the run counts (on the board if the best)\n"
           "  review reject RUN --reason TEXT     the run stays kept but never counts\n"
           "  runs list USER [--public-url URL]   the player's kept runs and their states\n"
           "  runs remove RUN --reason TEXT       off the player's standing: the next run counts\n"
           "  player hide USER --reason TEXT      off every board, ranks and shares; still plays\n"
           "  player unhide USER [--reason TEXT]  back on the boards\n"
           "  audit list [--since DATE]           every action: time, actor, action, reason\n"
           "  account reset-link USER --public-url URL   a one-time password-reset link\n"
           "--database  sqlite:PATH or postgresql://... (default HEXBUSTER_DATABASE, else the\n"
           "            server's default file)\n"
           "--actor     who acts, for the record (default: the operating-system user)\n"
           "--public-url  where players open the service, for watch links (default\n"
           "            HEXBUSTER_PUBLIC_URL; without it links are relative)\n"
           "--json      machine-readable output instead of a table\n"
           "--since     YYYY-MM-DD or YYYY-MM-DDTHH:MM:SSZ, in UTC\n"
           "exit status: 0 done, 1 refused (unknown run or user, a run already decided),\n"
           "2 bad usage\n";
}

int run_admin_command(const std::vector<std::string>& arguments,
                      const config::Environment& environment) {
    auto read = read_command_line(arguments, environment);
    // The usage goes out first, so the actual problem is the last thing the operator sees.
    if (const auto* problem = std::get_if<std::string>(&read)) {
        std::fputs(admin_usage(), stderr);
        return report(bad_usage, *problem);
    }
    // A reference into read, which must stay alive until the family has returned.
    const auto& line = std::get<CommandLine>(read);
    // Tested before the family, so --help works with no command or after any words, and prints to
    // standard output with status 0.
    if (line.help) {
        std::fputs(admin_usage(), stdout);
        return done;
    }
    const auto family = line.words.empty() ? std::string() : line.words.front();
    if (family == "account") {
        // Its own options (--public-url, --database) follow its words.
        std::vector<std::string> reordered = line.words;
        // Copies just these two options, each with its value, behind the words. For example,
        // --database sqlite:x account reset-link bob becomes account reset-link bob --database
        // sqlite:x. Values that read_command_line took from the environment are not passed on; the
        // account command is given the environment and resolves them itself.
        for (std::size_t index = 0; index < arguments.size(); ++index) {
            if (arguments[index] == "--database" || arguments[index] == "--public-url") {
                reordered.push_back(arguments[index]);
                if (index + 1 < arguments.size()) reordered.push_back(arguments[++index]);
            }
        }
        return run_account_command(reordered, environment);
    }
    if (family == "review") return run_review_command(line);
    if (family == "runs") return run_runs_command(line);
    if (family == "player") return run_player_command(line);
    if (family == "audit") return run_audit_command(line);
    // Reached by an unknown family and by an empty command line, whose family is the empty string.
    std::fputs(admin_usage(), stderr);
    return bad_usage;
}

}  // namespace hexbuster::admin
