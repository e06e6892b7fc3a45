#pragma once
#include "admin/command_line.hpp"

namespace hexbuster::admin {

// audit list [--since DATE]: DATE is YYYY-MM-DD or YYYY-MM-DDTHH:MM:SSZ, in UTC.
int run_audit_command(const CommandLine& line);

}  // namespace hexbuster::admin
