#pragma once
#include <cstdint>

namespace engine {

/// The primary window's size: the page sizes its canvas from it and systems see it as the Window
/// resource.
struct WindowSettings {
    uint32_t width = 795;   ///< logical pixels
    uint32_t height = 795;  ///< logical pixels
    float scale_factor = 1;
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
