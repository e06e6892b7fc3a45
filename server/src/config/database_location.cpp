/*
 * Picks the folder for the default SQLite file from the environment, creates it and returns the
 * file's URL.
 */
#include "config/database_location.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace hexbuster::config {

std::string default_database_url() {
    std::filesystem::path folder;
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home && *data_home) {
        folder = data_home;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::filesystem::path(home) / ".local" / "share";
    } else {
        throw std::runtime_error("neither XDG_DATA_HOME nor HOME is set; pass --database");
    }
    folder /= "hexbuster";
    std::error_code error;
    // A folder that already exists is not an error.
    std::filesystem::create_directories(folder, error);
    if (error)
        throw std::runtime_error("cannot create " + folder.string() + ": " + error.message());
    // HOME=/home/u alone gives sqlite:/home/u/.local/share/hexbuster/hexbuster.sqlite.
    return "sqlite:" + (folder / "hexbuster.sqlite").string();
}

}  // namespace hexbuster::config
