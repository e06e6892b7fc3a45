#pragma once
#include <cstdint>
#include <string>

namespace engine {

enum class WindowTheme : uint8_t { Light, Dark };
enum class PresentMode : uint8_t { AutoVsync, Fifo, Immediate };

/// The primary window's settings. In the page only the canvas, the size and the key handling act;
/// the rest is kept for a desktop window.
struct WindowSettings {
    std::string canvas = "#game-canvas";
    uint32_t width = 795;   ///< logical pixels
    uint32_t height = 795;  ///< logical pixels
    float scale_factor = 1;
    bool fit_canvas_to_parent = false;
    /// Suppress the browser's own handling of keys (scrolling, shortcuts) while the canvas has
    /// focus.
    bool prevent_default_event_handling = true;
    std::string title = "Game client";
    bool resizable = false;
    bool minimize_button = true;
    bool maximize_button = false;
    bool close_button = true;
    WindowTheme theme = WindowTheme::Dark;
    PresentMode present_mode = PresentMode::Fifo;
    bool visible = true;
    bool focused = true;
    bool decorated = true;
    bool transparent = false;
};

/// Resource: the primary window as systems see it.
struct Window {
    float physical_width = 795;
    float physical_height = 795;
    float scale_factor = 1;

    float width() const { return physical_width / scale_factor; }
    float height() const { return physical_height / scale_factor; }
};

}  // namespace engine
