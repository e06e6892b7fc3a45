/*
 * Queues world changes as closures that apply() runs in queue order, so whether an entity still
 * exists is decided then, not when despawn is called.
 */
#include "engine/commands.hpp"

#include <string>

#include "engine/log.hpp"

namespace engine {

void Commands::despawn(Entity entity) {
    queue_.emplace_back([entity](World& world) {
        if (!world.despawn(entity))
            log::warn(world, "despawn: entity " + std::to_string(entity.index) + "v" +
                                 std::to_string(entity.generation) + " does not exist");
    });
}

void Commands::apply() {
    for (auto& command : queue_) command(*world_);
    queue_.clear();
}

}  // namespace engine
