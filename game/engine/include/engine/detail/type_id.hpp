#pragma once
// Dense ids per C++ type, so storages and resources sit in plain vectors instead of hash maps.
#include <cstdint>

namespace engine::detail {

template <class Family>
struct TypeCounter {
    static inline uint32_t next = 0;
};

/// Id of T within Family, handed out on first use (0, 1, 2, ...).
template <class Family, class T>
uint32_t type_id() {
    static const uint32_t id = TypeCounter<Family>::next++;
    return id;
}

}  // namespace engine::detail
