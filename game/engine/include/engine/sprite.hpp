#pragma once
#include "engine/assets.hpp"
#include "engine/color.hpp"

namespace engine {

/// A picture drawn centred on the entity's translation at the image's pixel size, multiplied by
/// `color`. Not drawn while its image is still loading.
struct Sprite {
    Handle<Image> image;
    Color color = Color::white();
    bool flip_x = false;
    bool flip_y = false;
};

}  // namespace engine
