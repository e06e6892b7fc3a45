#pragma once
#include "engine/vec.hpp"

namespace engine {

/// Where an entity is: world units (1 unit = 1 logical pixel, origin at the canvas centre, y up,
/// larger z in front), a rotation quaternion and a scale.
struct Transform {
    Vec3 translation;
    Quat rotation;
    Vec3 scale{1, 1, 1};

    static Transform from_xyz(float x, float y, float z) { return {{x, y, z}, {}, {1, 1, 1}}; }
    Transform with_rotation(Quat q) const {
        Transform t = *this;
        t.rotation = q;
        return t;
    }
    /// Turns by `angle` radians about z (counter-clockwise), on top of the current rotation.
    void rotate_z(float angle) { rotation = Quat::from_rotation_z(angle) * rotation; }
};

}  // namespace engine
