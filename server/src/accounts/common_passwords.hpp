#pragma once
// The passwords most often seen in leaked lists, which a guesser tries first: a new password
// may not be one of them. Compared without regard to ASCII case, so "Password1" counts too.

#include <string_view>

namespace hexbuster::accounts {

bool is_common_password(std::string_view password);

namespace detail {
// The list as compiled in: one password a line, "#!comment:" lines among them (generated).
std::string_view common_password_list();
}  // namespace detail

}  // namespace hexbuster::accounts
