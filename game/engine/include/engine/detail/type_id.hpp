#pragma once
// Dense ids per C++ type, so storages and resources sit in plain vectors instead of hash maps.
#include <atomic>
#include <cstdint>

namespace engine::detail {

// Atomic: several apps may run on several threads (replays on a server) and meet a type first at
// the same time.
template <class Family>
struct TypeCounter {
    static inline std::atomic<uint32_t> next = 0;
};

/// Id of T within Family, handed out on first use (0, 1, 2, ...).
template <class Family, class T>
uint32_t type_id() {
    static const uint32_t id = TypeCounter<Family>::next.fetch_add(1);
    return id;
}

}  // namespace engine::detail
