/*
 * Hands out entities as an index plus a generation, reusing the most recently freed index first.
 */
#include "engine/world.hpp"

namespace engine {

Entity World::spawn() {
    ++alive_count_;
    if (!free_indices_.empty()) {
        const uint32_t index = free_indices_.back();
        free_indices_.pop_back();
        alive_[index] = true;
        return {index, generations_[index]};
    }
    const auto index = static_cast<uint32_t>(generations_.size());
    generations_.push_back(0);
    alive_.push_back(true);
    return {index, 0};
}

bool World::alive(Entity entity) const {
    return entity.index < alive_.size() && alive_[entity.index] &&
           generations_[entity.index] == entity.generation;
}

bool World::despawn(Entity entity) {
    if (!alive(entity)) return false;
    // Components go before the index is freed, so its next owner doesn't inherit them.
    for (auto& storage : storages_)
        if (storage) storage->erase(entity);
    alive_[entity.index] = false;
    // After entity {3, 0} is despawned, index 3 returns as {3, 1}, and alive() rejects the old
    // handle.
    ++generations_[entity.index];
    free_indices_.push_back(entity.index);
    --alive_count_;
    return true;
}

}  // namespace engine
