/*
 * Looks the window up by its label on each call and throws when the lookup gives null.
 */
#include "shell/main_window.hpp"

#include "common/fatal_error.hpp"

namespace hexbuster::shell {

Window& main_window(Shell& shell) {
    Window* window = shell.find_window(kMainWindowLabel);
    if (window == nullptr) throw FatalError("the window \"main\" does not exist");
    return *window;
}

}  // namespace hexbuster::shell
