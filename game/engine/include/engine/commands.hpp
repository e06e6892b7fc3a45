#pragma once
// World changes that must not disturb the systems still running: spawns, despawns, component and
// resource inserts are queued and applied together at the end of the stage that queued them.
#include <functional>
#include <utility>
#include <vector>

#include "engine/entity.hpp"
#include "engine/world.hpp"

namespace engine {

class Commands {
  public:
    explicit Commands(World& world) : world_(&world) {}

    /// Queues a new entity with these components. The id is valid at once, but no view sees the
    /// entity before the queue is applied.
    template <class... Cs>
    Entity spawn(Cs... components) {
        const Entity entity = world_->spawn();
        if constexpr (sizeof...(Cs) > 0) {
            queue_.push_back([entity, ... parts = std::move(components)](World& world) mutable {
                if (world.alive(entity)) (world.insert(entity, std::move(parts)), ...);
            });
        }
        return entity;
    }

    /// Queues the removal of an entity. Removing one that is gone by then logs a warning only.
    void despawn(Entity entity);

    /// Queues adding or replacing a component of an existing entity.
    template <class C>
    void insert(Entity entity, C component) {
        queue_.push_back([entity, part = std::move(component)](World& world) mutable {
            if (world.alive(entity)) world.insert(entity, std::move(part));
        });
    }

    /// Queues adding or replacing the resource of type R.
    template <class R>
    void insert_resource(R value) {
        queue_.push_back([resource = std::move(value)](World& world) mutable {
            world.insert_resource(std::move(resource));
        });
    }

    /// Applies everything queued, in queue order (done by the schedule at the end of a stage).
    void apply();
    bool empty() const { return queue_.empty(); }

  private:
    World* world_;
    std::vector<std::function<void(World&)>> queue_;
};

}  // namespace engine
