#pragma once

#include "shell/shell.hpp"

namespace hexbuster::app {

// Runs once after the main window exists, before the event loop turns: finds "main", makes sure
// it has a native handle, and gives the frameless window the system's drop shadow. Throws
// FatalError when the window or its handle is missing.
void run_startup_hook(shell::Shell& shell);

}  // namespace hexbuster::app
