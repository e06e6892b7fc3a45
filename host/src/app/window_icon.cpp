/*
 * Draws the window icon in memory as RGBA bytes, row by row: a near-black hexagon with a smaller
 * red one inside. Pixels start transparent, and only those within the outer hexagon are written.
 */
#include "app/window_icon.hpp"

#include <cmath>

namespace hexbuster::app {
namespace {

// Inside a regular hexagon with a vertex on top, centred at 0, of circumradius `radius`.
bool inside_hexagon(double x, double y, double radius) {
    const double apothem = radius * std::sqrt(3.0) / 2;
    x = std::abs(x);
    y = std::abs(y);
    // Absolute values fold the shape into one quarter, leaving two sides to test: the vertical one
    // and the slanted one. The top vertex (0, radius) gives exactly the apothem.
    return x <= apothem && x * 0.5 + y * apothem / radius <= apothem;
}

}  // namespace

std::vector<unsigned char> window_icon_rgba(int size) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * size * 4, 0);
    const double centre = (size - 1) / 2.0;
    const double outer = size * 0.48;
    const double inner = size * 0.30;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const double x = column - centre;
            const double y = row - centre;
            if (!inside_hexagon(x, y, outer)) continue;
            unsigned char* pixel = &pixels[(static_cast<std::size_t>(row) * size + column) * 4];
            const bool core = inside_hexagon(x, y, inner);
            pixel[0] = core ? 0xF4 : 0x11;
            pixel[1] = core ? 0x3F : 0x11;
            pixel[2] = core ? 0x5E : 0x11;
            pixel[3] = 0xFF;
        }
    }
    return pixels;
}

}  // namespace hexbuster::app
