/*
 * Turns the shell's window lookup, which may give null, into a reference or a FatalError.
 */
#include "app/main_window.hpp"

#include "app/fatal_error.hpp"

namespace hexbuster::app {

shell::Window& main_window(shell::Shell& shell) {
    shell::Window* window = shell.find_window(kMainWindowLabel);
    if (window == nullptr) throw FatalError("the window \"main\" does not exist");
    return *window;
}

}  // namespace hexbuster::app
