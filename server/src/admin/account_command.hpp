#pragma once
// Operator commands run from the shell against the service's database:
//   hexbuster-server admin account reset-link USER [--database URL] [--public-url URL]
// prints a one-time password-reset link for USER, for a server that sends no mail (or a player
// whose mail does not arrive).

#include <string>
#include <vector>

#include "config/options.hpp"

namespace hexbuster::admin {

// `arguments` start after "admin"; answers the process's exit status.
int run_account_command(const std::vector<std::string>& arguments,
                        const config::Environment& environment);

}  // namespace hexbuster::admin
