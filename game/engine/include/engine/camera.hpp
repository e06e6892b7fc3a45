#pragma once
#include "engine/color.hpp"
#include "engine/transform.hpp"

namespace engine {

/// The 2D camera: orthographic, origin at the canvas centre, y up, 1 unit = 1 logical pixel.
/// Nothing is drawn while no camera exists.
struct Camera2d {
    Color clear_color = Color::rgb(0.4f, 0.4f, 0.4f);
};

/// The transform a default 2D camera is spawned with (far in front, looking down -z).
inline Transform camera2d_transform() {
    return Transform::from_xyz(0, 0, 999.9f);
}

}  // namespace engine
