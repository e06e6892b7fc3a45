/*
 * Provides vector normalizing and the quaternion operations behind rotations.
 */
#include "engine/vec.hpp"

#include <cmath>

namespace engine {

Vec3 Vec3::normalize_or_zero() const {
    const float len = length();
    // Written as a negation so that a NaN length also gives zero.
    if (!(len > 0) || !std::isfinite(len)) return {};
    return *this / len;
}

Quat Quat::from_rotation_z(float angle) {
    const float half = angle * 0.5f;
    return {0, 0, math::sin(half), math::cos(half)};
}

// The product applies b first, then a.
Quat operator*(Quat a, Quat b) {
    return {
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
    };
}

Vec3 operator*(Quat q, Vec3 v) {
    const Vec3 axis{q.x, q.y, q.z};
    const Vec3 cross{axis.y * v.z - axis.z * v.y, axis.z * v.x - axis.x * v.z,
                     axis.x * v.y - axis.y * v.x};
    // Expects a unit quaternion: one of length 2 would also scale v by 4.
    return v * (q.w * q.w - axis.dot(axis)) + axis * (v.dot(axis) * 2.0f) + cross * (q.w * 2.0f);
}

float Quat::angle_z() const {
    // For a pure z rotation this is atan2(sin, cos) of the angle, so turns beyond half a circle
    // come back wrapped.
    return math::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z));
}

Quat Quat::normalize() const {
    const float len = math::sqrt(x * x + y * y + z * z + w * w);
    return {x / len, y / len, z / len, w / len};
}

}  // namespace engine
