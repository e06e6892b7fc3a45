#pragma once

#include "shell/shell.hpp"

namespace hexbuster::app {

// Runs once after the main window exists, before the event loop turns: finds "main", makes sure
// it has a native handle, and asks the shell for the frameless window's shadow (nothing to do
// where the window manager draws it, as under GTK). Throws FatalError when the window or its
// handle is missing.
void run_startup_hook(shell::Shell& shell);

}  // namespace hexbuster::app
