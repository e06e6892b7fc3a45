#pragma once
#include <string>

#include "admin/command_line.hpp"
#include "storage/store.hpp"

namespace hexbuster::admin {

// Approves, rejects or removes the run and prints what became of it; refusals exit 1.
int decide_run(const CommandLine& line, const std::string& run_id, storage::RunAction action);

}  // namespace hexbuster::admin
