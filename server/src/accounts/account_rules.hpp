#pragma once
// What a new account must look like. Lengths count characters (Unicode code points) after
// normalisation, not bytes.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "storage/store.hpp"

namespace hexbuster::accounts {

inline constexpr std::size_t max_username_length = 32;
inline constexpr std::size_t min_password_length = 8;
inline constexpr std::size_t max_password_length = 256;
inline constexpr std::size_t max_email_bytes = 254;
// A deleted account's name stays taken this long, so that nobody passes for its player at once.
inline constexpr std::chrono::seconds deleted_name_reservation = std::chrono::hours(24 * 30);

// A name for a new account: stored in NFC, unique by its key (see username_key). Or the reason
// it cannot be registered: not 1 to 32 characters of valid UTF-8; control characters;
// invisible formatting characters (zero-width, direction marks, byte order mark, fillers);
// line or paragraph separators; unassigned or private-use characters; a space at either end.
std::variant<storage::UserName, std::string> read_new_username(std::string_view typed);

// A name as typed to log in or in a path, for looking an account up: NFC and its key, without
// the rules for new names (older accounts may predate them). Nothing when it could never name
// an account (not valid UTF-8, a control character).
std::optional<storage::UserName> username_for_lookup(std::string_view typed);

// The uniqueness key of a name: compatibility-normalised, case-folded, with default-ignorable
// characters dropped, so that "Alice", "alice", "ａｌｉｃｅ" and "ali\u200bce" share one key.
std::string username_key(std::string_view name);

// The reason an e-mail address cannot be kept, or nothing: 1 to 254 bytes of valid UTF-8 with
// an "@", without control, invisible formatting or separator characters.
std::optional<std::string> email_problem(std::string_view email);

// The reason a new password (sign-up, change, reset) cannot be used, or nothing: 8 to 256
// characters of valid UTF-8, not among the most common passwords. Logins never ask: accounts
// from before these rules keep their passwords.
std::optional<std::string> password_problem(std::string_view password);

}  // namespace hexbuster::accounts
