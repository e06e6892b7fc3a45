#pragma once
// A short label of the program behind a session, from its User-Agent, for the player's list of
// sessions ("Firefox on Linux"): enough to tell one's own devices apart, and nothing more of
// the header is kept.

#include <string>
#include <string_view>

namespace hexbuster::accounts {

std::string client_label(std::string_view user_agent);

}  // namespace hexbuster::accounts
