/*
 * Hides a player from the boards or brings them back. run_player_command matches the words and
 * checks the options before moderate opens the store, so a mistyped command never gets that far.
 * moderate then finds the account, applies the action and prints the result. The exit code is done
 * on success, and otherwise what report makes of refused or bad_usage.
 */
#include "admin/player_command.hpp"

#include <cstdio>

#include "accounts/account_rules.hpp"
#include "admin/output.hpp"

namespace hexbuster::admin {
namespace {

int moderate(const CommandLine& line, const std::string& typed, storage::PlayerAction action) {
    const auto store = open_command_store(line);
    const auto name = accounts::username_for_lookup(typed);
    // A name that cannot be looked up skips the store and ends in the same refusal as one that
    // nobody has.
    const auto account = name ? store->find_account(*name) : std::nullopt;
    if (!account) return report(refused, "no account is named " + typed);
    // The store judges whether the action applies, and its verdict picks the message; nothing is
    // checked beforehand.
    const auto outcome = store->moderate_player(account->id, action, acting(line));
    switch (outcome.verdict) {
        case storage::ModerationVerdict::done:
            break;
        case storage::ModerationVerdict::already_hidden:
            return report(refused, account->username + " is hidden from the boards already");
        case storage::ModerationVerdict::not_hidden:
            return report(refused, account->username + " is not hidden from the boards");
        // Other verdicts, unknown among them, are answered as a failed lookup is.
        default:
            return report(refused, "no account is named " + typed);
    }
    // The requested action is also the new state, because only a done verdict gets past the
    // switch.
    const bool hidden = action == storage::PlayerAction::hide;
    if (line.json) {
        print_json({{"player", outcome.username}, {"hidden", hidden}});
    } else {
        std::printf("%s is %s\n", outcome.username.c_str(),
                    hidden ? "hidden from the boards, ranks and shares" : "on the boards again");
    }
    return done;
}

}  // namespace

int run_player_command(const CommandLine& line) {
    const auto& words = line.words;
    if (words.size() == 3 && words[1] == "hide") {
        if (const auto option = unexpected_option(line, {"--reason"}))
            return report(bad_usage, "player hide takes no " + *option);
        // An empty --reason counts as a missing one, since the text is meant for the player.
        if (!line.reason || line.reason->empty())
            return report(bad_usage, "player hide needs --reason TEXT: the player is shown it");
        return moderate(line, words[2], storage::PlayerAction::hide);
    }
    if (words.size() == 3 && words[1] == "unhide") {
        if (const auto option = unexpected_option(line, {"--reason"}))
            return report(bad_usage, "player unhide takes no " + *option);
        // Here the reason may be left out; it is accepted but not demanded.
        return moderate(line, words[2], storage::PlayerAction::unhide);
    }
    return report(bad_usage, "player hide USER --reason TEXT | player unhide USER");
}

}  // namespace hexbuster::admin
