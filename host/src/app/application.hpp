#pragma once

#include "pages/page_table.hpp"

namespace hexbuster::app {

// Builds the application and runs the event loop until the main window is closed. Returns the
// process's exit status; a fatal failure stops the process from inside.
int run_application(const pages::PageTable& pages);

}  // namespace hexbuster::app
