#pragma once
// The operator's tool: `hexbuster-server admin [--database URL] [--json] COMMAND`, run from the
// shell against the service's database. Each command family is a file of its own; changes reach
// every running server (PostgreSQL notifies them, a SQLite server reads the moderation record).

#include <string>
#include <vector>

#include "config/options.hpp"

namespace hexbuster::admin {

// The usage text, as --help prints it.
const char* admin_usage();

// `arguments` start after "admin"; answers the process's exit status: 0 done, 1 refused, 2 bad
// usage.
int run_admin_command(const std::vector<std::string>& arguments,
                      const config::Environment& environment);

}  // namespace hexbuster::admin
