#pragma once

#include <string>
#include <string_view>

namespace hexbuster::bridge {

// The script that gives every app page its `window.host`, with `host.backend` set to `backend`.
std::string bridge_script(std::string_view backend);

}  // namespace hexbuster::bridge
