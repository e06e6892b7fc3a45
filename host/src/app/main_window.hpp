#pragma once

#include "shell/shell.hpp"

namespace hexbuster::app {

inline constexpr const char* kMainWindowLabel = "main";

// The window labelled "main". It exists for as long as the host runs; its absence is fatal.
shell::Window& main_window(shell::Shell& shell);

}  // namespace hexbuster::app
