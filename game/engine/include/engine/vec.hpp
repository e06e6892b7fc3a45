#pragma once
// Small float vectors: 32-bit components, like every float of the game state.
#include "engine/math.hpp"

namespace engine {

struct Vec2 {
    float x = 0, y = 0;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
    friend bool operator==(Vec2, Vec2) = default;
    float dot(Vec2 o) const { return x * o.x + y * o.y; }
    float length_squared() const { return dot(*this); }
    float length() const { return math::sqrt(length_squared()); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    /// Divides by the length (NaN for the zero vector, like the game's maths library).
    Vec2 normalize() const { return *this / length(); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    Vec3& operator/=(float s) { return *this = *this / s; }
    friend bool operator==(Vec3, Vec3) = default;

    float dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    float length_squared() const { return dot(*this); }
    float length() const { return math::sqrt(length_squared()); }
    float distance(Vec3 o) const { return (*this - o).length(); }
    /// Divides by the length (NaN for the zero vector).
    Vec3 normalize() const { return *this / length(); }
    /// The zero vector for a zero (or non-finite) length, else normalize().
    Vec3 normalize_or_zero() const;
    Vec2 xy() const { return {x, y}; }
};

/// Rotation quaternion (x, y, z, w); a turn by a about +z is (0, 0, sin(a/2), cos(a/2)).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static Quat identity() { return {}; }
    static Quat from_rotation_z(float angle);

    /// Composition: (a * b) rotates by b first, then by a.
    friend Quat operator*(Quat a, Quat b);
    /// Rotates a vector.
    friend Vec3 operator*(Quat q, Vec3 v);
    friend bool operator==(Quat, Quat) = default;

    /// The turn about z (yaw of a Z-Y-X decomposition), in (-pi, pi].
    float angle_z() const;
    Quat normalize() const;
};

}  // namespace engine
