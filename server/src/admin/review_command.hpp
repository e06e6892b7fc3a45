#pragma once
#include "admin/command_line.hpp"

namespace hexbuster::admin {

// review list | review approve RUN [--reason TEXT] | review reject RUN --reason TEXT
int run_review_command(const CommandLine& line);

}  // namespace hexbuster::admin
