#pragma once
// The world owns every entity, component and resource of one game.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/detail/type_id.hpp"
#include "engine/entity.hpp"
#include "engine/sparse_set.hpp"
#include "engine/view.hpp"

namespace engine {

class World {
  public:
    World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- entities -------------------------------------------------------------------------

    /// A new entity without components (invisible to every view until it gets one).
    Entity spawn();
    /// A new entity with the given components.
    template <class... Cs>
    Entity spawn(Cs... components) {
        const Entity entity = spawn();
        (insert(entity, std::move(components)), ...);
        return entity;
    }
    /// Removes the entity and all its components; false when it was already gone.
    bool despawn(Entity entity);
    bool alive(Entity entity) const;
    std::size_t entity_count() const { return alive_count_; }

    // ---- components -----------------------------------------------------------------------

    /// Adds or replaces a component. Do not insert into a storage a running view walks.
    template <class C>
    C& insert(Entity entity, C component) {
        assert(alive(entity));
        return storage<C>().insert(entity, std::move(component));
    }
    template <class C>
    bool remove(Entity entity) {
        return storage<C>().erase(entity);
    }
    /// The entity's C, or nullptr.
    template <class C>
    C* get(Entity entity) {
        return storage<C>().find(entity);
    }
    template <class C>
    bool has(Entity entity) {
        return storage<C>().contains(entity);
    }

    /// Entities having every one of Cs; narrow further with .with<T>() / .without<T>().
    template <class... Cs>
    View<Cs...> view() {
        return View<Cs...>(*this, &storage<Cs>()...);
    }

    template <class C>
    SparseSet<C>& storage() {
        const uint32_t id = detail::type_id<ComponentFamily, C>();
        if (id >= storages_.size()) storages_.resize(id + 1);
        if (!storages_[id]) storages_[id] = std::make_unique<SparseSet<C>>();
        return static_cast<SparseSet<C>&>(*storages_[id]);
    }

    // ---- resources (one value per type) ---------------------------------------------------

    /// Adds or replaces the resource of type R.
    template <class R>
    R& insert_resource(R value) {
        const uint32_t id = detail::type_id<ResourceFamily, R>();
        if (id >= resources_.size()) resources_.resize(id + 1);
        auto holder = std::make_unique<ResourceHolder<R>>(std::move(value));
        R& stored = holder->value;
        resources_[id] = std::move(holder);
        return stored;
    }
    /// The resource of type R, or nullptr when none was inserted.
    template <class R>
    R* try_resource() {
        const uint32_t id = detail::type_id<ResourceFamily, R>();
        if (id >= resources_.size() || !resources_[id]) return nullptr;
        return &static_cast<ResourceHolder<R>&>(*resources_[id]).value;
    }
    /// The resource of type R; a missing resource is a programming error.
    template <class R>
    R& resource() {
        R* found = try_resource<R>();
        assert(found && "resource was never inserted");
        return *found;
    }

  private:
    struct ComponentFamily;
    struct ResourceFamily;
    struct ResourceBase {
        virtual ~ResourceBase() = default;
    };
    template <class R>
    struct ResourceHolder final : ResourceBase {
        explicit ResourceHolder(R v) : value(std::move(v)) {}
        R value;
    };

    std::vector<uint32_t> generations_;
    std::vector<bool> alive_;
    std::vector<uint32_t> free_indices_;
    std::size_t alive_count_ = 0;
    std::vector<std::unique_ptr<SparseSetBase>> storages_;
    std::vector<std::unique_ptr<ResourceBase>> resources_;
};

template <class... Ts>
template <class C>
View<Ts...> View<Ts...>::with() const {
    return add_filter(world_->storage<C>(), true);
}

template <class... Ts>
template <class C>
View<Ts...> View<Ts...>::without() const {
    return add_filter(world_->storage<C>(), false);
}

}  // namespace engine
