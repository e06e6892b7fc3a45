#pragma once
#include "admin/command_line.hpp"

namespace hexbuster::admin {

// player hide USER --reason TEXT | player unhide USER [--reason TEXT]
int run_player_command(const CommandLine& line);

}  // namespace hexbuster::admin
