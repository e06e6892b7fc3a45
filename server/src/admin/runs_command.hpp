#pragma once
#include "admin/command_line.hpp"

namespace hexbuster::admin {

// runs list USER | runs remove RUN --reason TEXT
int run_runs_command(const CommandLine& line);

}  // namespace hexbuster::admin
