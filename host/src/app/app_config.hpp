#pragma once

#include <string_view>

#include "app/build_settings.hpp"
#include "shell/main_window.hpp"

namespace hexbuster::app {

// Everything the host is configured with, fixed at build time. Nothing is read from a file, the
// environment or the command line.
struct AppConfig {
    std::string_view product_name;
    std::string_view version;
    std::string_view description;
    std::string_view identifier;
    std::string_view backend_base_url;
    // Scheme and host the pages are served under, and the first page loaded.
    std::string_view pages_origin;
    std::string_view first_page;

    struct MainWindow {
        std::string_view label;
        std::string_view title;
        int width;  // logical units
        int height;
        bool resizable;
        bool decorated;
        bool transparent;
        int icon_size;
    } main_window;
};

inline constexpr AppConfig kAppConfig{
    .product_name = "hexBuster",
    .version = "1.0.0",
    .description = "hex buster",
    .identifier = "quenlark.hex-buster.game",
    .backend_base_url = kBackendBaseUrl,
    .pages_origin = kDevelopmentPages ? "http://localhost:3000" : "hexbuster://app",
    .first_page = kDevelopmentPages ? "http://localhost:3000/" : "hexbuster://app/index.html",
    .main_window =
        {
            .label = shell::kMainWindowLabel,
            .title = "Radarod aru zevaz",
            .width = 400,
            .height = 650,
            .resizable = false,
            .decorated = false,
            .transparent = true,
            .icon_size = 100,
        },
};

}  // namespace hexbuster::app
