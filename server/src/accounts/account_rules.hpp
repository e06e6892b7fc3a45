#pragma once
// What a new account must look like. Lengths count characters (Unicode code points), not bytes.

#include <optional>
#include <string>
#include <string_view>

namespace hexbuster::accounts {

inline constexpr std::size_t max_username_length = 32;
inline constexpr std::size_t max_password_length = 256;

// The reason a user name cannot be registered, or nothing when it can: 1 to 32 characters of
// valid UTF-8 without control characters.
std::optional<std::string> username_problem(std::string_view username);

// The reason a password cannot be used, or nothing: 1 to 256 characters of valid UTF-8.
std::optional<std::string> password_problem(std::string_view password);

}  // namespace hexbuster::accounts
