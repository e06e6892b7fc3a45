#pragma once

#include <webkit2/webkit2.h>

#include "pages/page_server.hpp"

namespace hexbuster::shell::gtk {

// Answers the web view's requests for the app's own scheme from the page server, with the
// Content-Type set as a real header (without it wasm streaming and module scripts are refused).
void register_page_scheme(WebKitWebContext* context, const pages::PageServer& server);

}  // namespace hexbuster::shell::gtk
