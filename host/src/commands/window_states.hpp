#pragma once

#include "shell/window.hpp"

namespace hexbuster::commands {

// Client areas the screens ask for. Device pixels: unlike the start size, they are not scaled by
// the display's scale factor.
inline constexpr shell::PhysicalSize kLoginSize{400, 650};
inline constexpr shell::PhysicalSize kSigninSize{400, 800};
inline constexpr shell::PhysicalSize kHomeSize{700, 850};
inline constexpr shell::PhysicalSize kPlaySize{809, 832};

}  // namespace hexbuster::commands
