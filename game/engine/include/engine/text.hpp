#pragma once
#include <string>
#include <vector>

#include "engine/color.hpp"

namespace engine {

struct TextSection {
    std::string value;
    float font_size = 20;
    Color color = Color::white();
};

/// Sections drawn one after another on one line in the default font, anchored at the top-left
/// corner (the translation is that corner), left-justified, unbounded width.
struct Text {
    std::vector<TextSection> sections;
};

}  // namespace engine
