#pragma once
namespace engine {

/// Linear RGB with alpha; the page converts to sRGB when it draws.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    static constexpr Color white(float alpha = 1) { return {1, 1, 1, alpha}; }
    static constexpr Color rgb(float r, float g, float b) { return {r, g, b, 1}; }
    static constexpr Color rgba(float r, float g, float b, float a) { return {r, g, b, a}; }
    friend bool operator==(Color, Color) = default;
};

}  // namespace engine
