#pragma once
#include <filesystem>

namespace hexbuster::config {

// Where the installed package keeps the browser edition's pages: share/hexbuster-server/web
// beside the executable's bin folder (the build tree mirrors this layout). Throws
// std::runtime_error when the executable's own location cannot be read.
std::filesystem::path default_web_folder();

}  // namespace hexbuster::config
