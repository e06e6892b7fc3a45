#pragma once
// Our own elementary functions, compiled identically into the native and the WebAssembly build:
// the two standard libraries round sin/cos/atan differently, and a replay must match bit for bit.
namespace engine::math {

inline constexpr float pi = 3.14159265358979323846f;
inline constexpr float tau = 6.28318530717958647692f;
inline constexpr float frac_pi_2 = 1.57079632679489661923f;

float sin(float x);
float cos(float x);
float atan(float x);
/// Angle of (x, y) in (-pi, pi].
float atan2(float y, float x);
/// Correctly rounded square root (the IEEE operation; identical on every conforming target).
float sqrt(float x);
float abs(float x);

}  // namespace engine::math
