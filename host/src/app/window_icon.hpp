#pragma once

#include <vector>

namespace hexbuster::app {

// The window icon: a `size` × `size` RGBA image, 8 bits a channel, drawn at start (a hexagon).
std::vector<unsigned char> window_icon_rgba(int size);

}  // namespace hexbuster::app
