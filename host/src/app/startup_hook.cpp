/*
 * Prepares the main window once it exists, checking its native handle first so that a failure
 * leaves the frame untouched.
 */
#include "app/startup_hook.hpp"

#include "common/fatal_error.hpp"
#include "shell/main_window.hpp"

namespace hexbuster::app {

void run_startup_hook(shell::Shell& shell) {
    shell::Window& window = main_window(shell);
    if (!window.native_handle()) throw FatalError("the window \"main\" has no native handle");
    window.extend_frame_into_client_area();
}

}  // namespace hexbuster::app
