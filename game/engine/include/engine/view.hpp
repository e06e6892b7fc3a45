#pragma once
// A view joins several component storages: it walks the smallest of them and keeps the entities
// that also have every other component, every `with` filter and none of the `without` filters.
#include <array>
#include <cassert>
#include <cstddef>
#include <optional>
#include <tuple>

#include "engine/entity.hpp"
#include "engine/sparse_set.hpp"

namespace engine {

class World;

template <class... Ts>
class View {
    static_assert(sizeof...(Ts) > 0, "a view needs at least one component");

  public:
    /// What iterating yields: the entity and a reference to each component, in the order asked.
    using Item = std::tuple<Entity, Ts&...>;

    static constexpr std::size_t max_filters = 4;

    /// Built by World::view; the world and its storages outlive the view.
    View(World& world, SparseSet<Ts>*... sets) : world_(&world), sets_(sets...) {
        lead_ = std::get<0>(sets_);
        ((lead_ = sets->size() < lead_->size() ? sets : lead_), ...);
    }

    /// Keeps only entities that also have a C (not fetched). Defined in world.hpp.
    template <class C>
    View with() const;
    /// Drops entities that have a C. Defined in world.hpp.
    template <class C>
    View without() const;

    bool matches(Entity entity) const {
        return (std::get<SparseSet<Ts>*>(sets_)->contains(entity) && ...) && passes_filters(entity);
    }

    Item fetch(Entity entity) const {
        return Item(entity, std::get<SparseSet<Ts>*>(sets_)->get(entity)...);
    }

    class iterator {
      public:
        iterator(const View* view, std::size_t position) : view_(view), position_(position) {
            skip();
        }
        Item operator*() const { return view_->fetch(view_->lead_->entities()[position_]); }
        iterator& operator++() {
            ++position_;
            skip();
            return *this;
        }
        bool operator==(const iterator& other) const { return position_ == other.position_; }

      private:
        void skip() {
            const auto entities = view_->lead_->entities();
            while (position_ < entities.size() && !view_->matches(entities[position_])) ++position_;
            if (position_ > entities.size()) position_ = entities.size();
        }
        const View* view_;
        std::size_t position_;
    };

    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, lead_->size()); }

    /// Calls f(entity, components&...) for every match; the fastest way through a view, since the
    /// walked storage's own components are read by position instead of looked up.
    template <class F>
    void each(F&& f) const {
        const auto entities = lead_->entities();
        for (std::size_t i = 0; i < entities.size(); ++i) {
            const Entity entity = entities[i];
            const std::tuple<Ts*...> found{lookup<Ts>(entity, i)...};
            if (((std::get<Ts*>(found) == nullptr) || ...) || !passes_filters(entity)) continue;
            f(entity, *std::get<Ts*>(found)...);
        }
    }

    std::size_t count() const {
        std::size_t n = 0;
        for (const Entity entity : lead_->entities()) n += matches(entity) ? 1 : 0;
        return n;
    }

    /// The match when there is exactly one, otherwise nothing: the "exactly one" lookup.
    std::optional<Item> single() const {
        std::optional<Item> found;
        for (const Entity entity : lead_->entities()) {
            if (!matches(entity)) continue;
            if (found) return std::nullopt;
            found.emplace(fetch(entity));
        }
        return found;
    }

  private:
    bool passes_filters(Entity entity) const {
        for (std::size_t i = 0; i < with_count_; ++i)
            if (!with_[i]->contains(entity)) return false;
        for (std::size_t i = 0; i < without_count_; ++i)
            if (without_[i]->contains(entity)) return false;
        return true;
    }

    /// The entity's T, or nullptr; the walked storage's own component is read by position.
    template <class T>
    T* lookup(Entity entity, std::size_t lead_position) const {
        SparseSet<T>* set = std::get<SparseSet<T>*>(sets_);
        if (static_cast<const SparseSetBase*>(set) == lead_)
            return &set->components()[lead_position];
        return set->find(entity);
    }

    View add_filter(const SparseSetBase& storage, bool keep) const {
        View copy = *this;
        if (keep) {
            assert(copy.with_count_ < max_filters);
            copy.with_[copy.with_count_++] = &storage;
        } else {
            assert(copy.without_count_ < max_filters);
            copy.without_[copy.without_count_++] = &storage;
        }
        return copy;
    }

    World* world_;
    std::tuple<SparseSet<Ts>*...> sets_;
    const SparseSetBase* lead_ = nullptr;
    std::array<const SparseSetBase*, max_filters> with_{};
    std::array<const SparseSetBase*, max_filters> without_{};
    std::size_t with_count_ = 0;
    std::size_t without_count_ = 0;
};

}  // namespace engine
