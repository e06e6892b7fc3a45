#pragma once
// An entity is only an id: components live in per-type storages keyed by it.
#include <cstdint>

namespace engine {

/// Generational id: `index` is reused after a despawn, `generation` tells the reuse apart so a
/// stale id never reaches the new occupant's components.
struct Entity {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;

    friend bool operator==(Entity, Entity) = default;
};

/// Never alive; the value of a default-constructed Entity.
inline constexpr Entity null_entity{};

}  // namespace engine
