#pragma once

#include "shell/shell.hpp"

namespace hexbuster::shell {

inline constexpr const char* kMainWindowLabel = "main";

// The window labelled "main". It exists for as long as the host runs; its absence is fatal.
Window& main_window(Shell& shell);

}  // namespace hexbuster::shell
