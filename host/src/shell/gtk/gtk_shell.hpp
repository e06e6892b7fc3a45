#pragma once

#include <memory>
#include <string_view>

#include "shell/app_shell.hpp"

namespace hexbuster::shell {

// GTK 3 + WebKitGTK. Connects to the display; throws std::runtime_error when there is none.
std::unique_ptr<AppShell> make_gtk_shell(std::string_view application_id,
                                         std::string_view application_name);

}  // namespace hexbuster::shell
