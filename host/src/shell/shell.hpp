#pragma once

#include <functional>
#include <string_view>

#include "shell/window.hpp"

namespace hexbuster::shell {

// The window system: windows by label, the event loop, and the one way for other threads to get
// work onto the UI thread.
class Shell {
  public:
    virtual ~Shell() = default;

    // Null when no window carries the label.
    virtual Window* find_window(std::string_view label) = 0;
    // Safe from any thread; the task runs on the UI thread, in posting order.
    virtual void post_to_ui(std::function<void()> task) = 0;
    // Turns until the last window is closed.
    virtual void run() = 0;
};

}  // namespace hexbuster::shell
