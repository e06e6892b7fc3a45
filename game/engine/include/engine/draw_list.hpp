#pragma once
// What one frame draws, back to front, handed to the platform in one piece.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/color.hpp"

namespace engine {

struct DrawSprite {
    uint32_t image;  ///< asset id
    float x, y, z;   ///< world units, centre of the picture
    float rotation;  ///< radians about z
    float scale_x, scale_y;
    float width, height;  ///< the image's pixel size
    Color color;
    bool flip_x, flip_y;
};

struct DrawTextSection {
    std::string value;
    float font_size;
    Color color;
};

struct DrawText {
    float x, y, z;  ///< world units, top-left corner
    std::vector<DrawTextSection> sections;
};

struct DrawList {
    Color clear_color;
    bool has_camera = false;
    /// Back to front: sorted by z; ties keep sprites before texts, each in storage order. `kind`
    /// tells which array `index` refers to.
    struct Item {
        enum class Kind : uint8_t { Sprite, Text } kind;
        uint32_t index;
    };
    std::vector<Item> items;
    std::vector<DrawSprite> sprites;
    std::vector<DrawText> texts;

    void clear() {
        items.clear();
        sprites.clear();
        texts.clear();
        has_camera = false;
    }
};

}  // namespace engine
