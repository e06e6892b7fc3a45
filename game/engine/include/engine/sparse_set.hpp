#pragma once
// One storage per component type: a sparse index array points into packed arrays of entities and
// components, so iteration walks contiguous memory and insert/erase/lookup are O(1).
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/entity.hpp"

namespace engine {

/// The type-independent half of a storage: membership and the packed entity array.
class SparseSetBase {
  public:
    virtual ~SparseSetBase() = default;

    bool contains(Entity entity) const {
        return entity.index < sparse_.size() && sparse_[entity.index] != npos &&
               dense_[sparse_[entity.index]] == entity;
    }
    std::size_t size() const { return dense_.size(); }
    /// Entities in packed order; the order is stable until the next erase.
    std::span<const Entity> entities() const { return dense_; }
    /// Removes the entity's component if it has one; returns whether it had.
    virtual bool erase(Entity entity) = 0;

  protected:
    static constexpr uint32_t npos = UINT32_MAX;

    uint32_t packed_index(Entity entity) const { return sparse_[entity.index]; }

    /// Appends the entity to the packed array and returns its packed index.
    uint32_t push(Entity entity) {
        if (entity.index >= sparse_.size()) sparse_.resize(entity.index + 1, npos);
        const auto position = static_cast<uint32_t>(dense_.size());
        sparse_[entity.index] = position;
        dense_.push_back(entity);
        return position;
    }
    /// Swap-removes the entity at `position`; returns the packed index that was moved into it.
    uint32_t swap_remove(uint32_t position) {
        const uint32_t last = static_cast<uint32_t>(dense_.size() - 1);
        sparse_[dense_[position].index] = npos;
        if (position != last) {
            dense_[position] = dense_[last];
            sparse_[dense_[position].index] = position;
        }
        dense_.pop_back();
        return last;
    }

  private:
    std::vector<uint32_t> sparse_;
    std::vector<Entity> dense_;
};

template <class T>
class SparseSet final : public SparseSetBase {
  public:
    /// Adds or replaces the entity's component.
    T& insert(Entity entity, T value) {
        if (contains(entity)) return data_[packed_index(entity)] = std::move(value);
        push(entity);
        return data_.emplace_back(std::move(value));
    }

    T* find(Entity entity) { return contains(entity) ? &data_[packed_index(entity)] : nullptr; }
    const T* find(Entity entity) const {
        return contains(entity) ? &data_[packed_index(entity)] : nullptr;
    }

    /// The component of an entity known to be present (views check membership first).
    T& get(Entity entity) {
        assert(contains(entity));
        return data_[packed_index(entity)];
    }

    bool erase(Entity entity) override {
        if (!contains(entity)) return false;
        const uint32_t position = packed_index(entity);
        const uint32_t moved_from = swap_remove(position);
        if (position != moved_from) data_[position] = std::move(data_[moved_from]);
        data_.pop_back();
        return true;
    }

    std::span<T> components() { return data_; }

  private:
    std::vector<T> data_;
};

}  // namespace engine
