#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "pages/page_server.hpp"
#include "shell/page_reply.hpp"
#include "shell/shell.hpp"

namespace hexbuster::shell {

struct WindowSettings {
    std::string_view label;
    std::string_view title;
    // Logical units, scaled by the display's scale factor.
    int width = 0;
    int height = 0;
    bool resizable = false;
    bool decorated = false;
    bool transparent = false;
    // Square RGBA image, 8 bits a channel.
    std::span<const unsigned char> icon_rgba;
    int icon_size = 0;
};

struct WebViewSettings {
    // Scheme and host of the app's pages, no trailing "/"; only pages under it get the bridge,
    // and the view never navigates elsewhere.
    std::string app_origin;
    std::string first_page;
    // Serves the app origin's scheme; null when the pages come from a development server.
    const pages::PageServer* page_server = nullptr;
    std::string bridge_script;
    PageMessageHandler on_message;
};

// The window system as the application builds on it: creating the windows, then the event loop.
class AppShell : public Shell {
  public:
    // The window with its web view, loading `first_page`. Throws std::runtime_error when the
    // window or the web view cannot be created.
    virtual Window& create_window(const WindowSettings& window, WebViewSettings view) = 0;
};

}  // namespace hexbuster::shell
