/*
 * Finds the web folder relative to the running binary through Linux's /proc/self/exe link,
 * independent of the working directory.
 */
#include "config/web_location.hpp"

#include <stdexcept>

namespace hexbuster::config {

std::filesystem::path default_web_folder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw std::runtime_error("cannot find the executable's folder; pass --web FOLDER");
    // /usr/bin/hexbuster-server gives /usr/share/hexbuster-server/web.
    return executable.parent_path().parent_path() / "share" / "hexbuster-server" / "web";
}

}  // namespace hexbuster::config
