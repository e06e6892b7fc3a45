#pragma once
// One-time password-reset links: a random token in the link, only its hash stored, valid for a
// short while and spent on use.

#include <chrono>
#include <string>

#include "storage/store.hpp"

namespace hexbuster::accounts {

// Long enough to find the mail and act on it, short enough that an old mailbox holds no key.
inline constexpr std::chrono::seconds reset_link_lifetime = std::chrono::minutes(30);

// Keeps a new link's token for the user and answers `<public_url>/reset?token=<token>`.
std::string issue_reset_link(storage::Store& store, storage::UserId user,
                             const std::string& public_url);

}  // namespace hexbuster::accounts
