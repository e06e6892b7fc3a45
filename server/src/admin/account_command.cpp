/*
 * Runs the command that issues a password-reset link for one account. It checks the words, parses
 * the remaining options with the server's own option parser, opens the store, finds the account
 * and prints the link. Arguments must arrive with the three words first and the options after
 * them, the order run_admin_command prepares.
 */
#include "admin/account_command.hpp"

#include <cstdio>
#include <variant>

#include "accounts/account_rules.hpp"
#include "accounts/reset_links.hpp"
#include "config/database_location.hpp"
#include "storage/open_store.hpp"

namespace hexbuster::admin {
namespace {

constexpr const char* usage =
    "usage: hexbuster-server admin account reset-link USER [--database URL] [--public-url URL]\n";

int fail(const std::string& problem) {
    std::fprintf(stderr, "hexbuster-server admin: %s\n", problem.c_str());
    return 2;
}

}  // namespace

int run_account_command(const std::vector<std::string>& arguments,
                        const config::Environment& environment) {
    if (arguments.size() < 3 || arguments[0] != "account" || arguments[1] != "reset-link") {
        std::fputs(usage, stderr);
        return 2;
    }
    // The size check above makes begin() + 3 valid. What follows the user name is parsed as
    // options.
    const auto parsed =
        config::parse_options({arguments.begin() + 3, arguments.end()}, environment);
    if (const auto* problem = std::get_if<std::string>(&parsed)) return fail(*problem);
    if (std::holds_alternative<config::HelpRequested>(parsed)) {
        std::fputs(usage, stdout);
        return 0;
    }
    const auto& options = std::get<config::Options>(parsed);
    // Checked before the store is opened, so a missing address leaves the database untouched.
    if (options.public_url.empty())
        return fail(
            "reset-link needs --public-url (or HEXBUSTER_PUBLIC_URL): where players open "
            "the link");
    const auto store = storage::open_store(
        options.database_url.empty() ? config::default_database_url() : options.database_url, 1,
        accounts::username_key);
    const auto name = accounts::username_for_lookup(arguments[2]);
    // A name that could never belong to an account gets the same answer as an unknown one.
    const auto account = name ? store->find_account(*name) : std::nullopt;
    if (!account) return fail("no account is named " + arguments[2]);
    std::printf("%s\n",
                accounts::issue_reset_link(*store, account->id, options.public_url).c_str());
    // Goes to standard error so that standard output holds the link alone and can be piped. The 30
    // minutes are written out, so this text must follow any change to reset_link_lifetime.
    std::fprintf(stderr, "a one-time link for %s, valid 30 minutes: hand it to the player only\n",
                 account->username.c_str());
    return 0;
}

}  // namespace hexbuster::admin
