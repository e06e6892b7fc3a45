#pragma once

#include <string>
#include <string_view>

namespace hexbuster::bridge {

// The script that gives every app page its `window.host`, with `host.backend` set to `backend`.
// It installs nothing in a document from another origin than `app_origin` (scheme, host and
// port): the web view's own allow-list cannot name a port, so a development build's pattern
// "http://localhost/*" would otherwise cover every local server.
std::string bridge_script(std::string_view backend, std::string_view app_origin);

}  // namespace hexbuster::bridge
