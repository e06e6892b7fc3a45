#pragma once
#include <string>

namespace hexbuster::config {

// "sqlite:" followed by hexbuster.sqlite in $XDG_DATA_HOME/hexbuster (or ~/.local/share/hexbuster),
// creating the folder when missing. Throws std::runtime_error when no folder can be found or made.
std::string default_database_url();

}  // namespace hexbuster::config
