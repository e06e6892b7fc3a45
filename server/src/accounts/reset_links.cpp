#include "accounts/reset_links.hpp"

#include "accounts/session_tokens.hpp"
#include "clock/utc_clock.hpp"

namespace hexbuster::accounts {

std::string issue_reset_link(storage::Store& store, storage::UserId user,
                             const std::string& public_url) {
    // The same 256 random bits and hash as a session's token.
    const auto token = new_session_token();
    store.add_password_reset(user, token.token_hash,
                             clock::unix_seconds() + reset_link_lifetime.count());
    return public_url + "/reset?token=" + token.token;
}

}  // namespace hexbuster::accounts
