#pragma once
// The game's broadphase for bullets against enemies.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/engine.hpp"
#include "player_plugin.hpp"

/// The step's bullets, in the engine's order, bucketed into a coarse grid so that an enemy only
/// looks at the bullets around it. Near bullets are handed out in the engine's order, so the result
/// is exactly that of testing every enemy against every bullet.
class BulletGrid {
  public:
    struct Entry {
        engine::Entity entity;
        engine::Vec2 at;
        float size;
        bool used = false;  ///< has hit an enemy in this step
    };
    enum class Next : std::uint8_t { Bullet, Enemy };

    explicit BulletGrid(engine::World& world) {
        world.view<Bullet, engine::Transform>().each(
            [&](engine::Entity entity, const Bullet& bullet, const engine::Transform& transform) {
                const engine::Vec2 at = transform.translation.xy();
                // A bullet without a finite place is at no distance from anything.
                if (!std::isfinite(at.x) || !std::isfinite(at.y)) return;
                entries_.push_back({entity, at, bullet.size});
                max_half_size_ = std::max(max_half_size_, bullet.size / 2);
            });
        if (entries_.empty()) return;
        auto [min_x, max_x] =
            std::minmax_element(entries_.begin(), entries_.end(),
                                [](const Entry& a, const Entry& b) { return a.at.x < b.at.x; });
        auto [min_y, max_y] =
            std::minmax_element(entries_.begin(), entries_.end(),
                                [](const Entry& a, const Entry& b) { return a.at.y < b.at.y; });
        origin_ = {min_x->at.x, min_y->at.y};
        const float extent = std::max(max_x->at.x - origin_.x, max_y->at.y - origin_.y);
        cell_ = std::max(min_cell, extent / max_cells_per_side);
        columns_ = cell_index(max_x->at.x - origin_.x) + 1;
        rows_ = cell_index(max_y->at.y - origin_.y) + 1;
        // Counting sort by cell; stable, so each cell keeps the engine's order.
        cell_start_.assign(static_cast<std::size_t>(columns_ * rows_) + 1, 0);
        std::vector<std::uint32_t> cell_of(entries_.size());
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            cell_of[i] =
                static_cast<std::uint32_t>(cell_index(entries_[i].at.y - origin_.y) * columns_ +
                                           cell_index(entries_[i].at.x - origin_.x));
            ++cell_start_[cell_of[i] + 1];
        }
        for (std::size_t c = 1; c < cell_start_.size(); ++c) cell_start_[c] += cell_start_[c - 1];
        by_cell_.resize(entries_.size());
        std::vector<std::uint32_t> fill(cell_start_.begin(), cell_start_.end() - 1);
        for (std::size_t i = 0; i < entries_.size(); ++i)
            by_cell_[fill[cell_of[i]]++] = static_cast<std::uint32_t>(i);
    }

    bool empty() const { return entries_.empty(); }

    /// Calls `visit(entry)` -> Next for every unused bullet that may lie within `radius` plus a
    /// bullet's half size of `at`, in the engine's order, until it answers Next::Enemy.
    template <class Visit>
    void for_each_unused_near(engine::Vec2 at, float radius, Visit&& visit) {
        // Generous bounds: the exact hit test is the caller's, the grid only must not miss.
        const float reach = (radius + max_half_size_) * 1.001f + 1.0f;
        const float left = at.x - reach - origin_.x;
        const float right = at.x + reach - origin_.x;
        const float bottom = at.y - reach - origin_.y;
        const float top = at.y + reach - origin_.y;
        // Negated comparisons also turn away a position that is not a number.
        if (!(right >= 0) || !(top >= 0) || !(left < static_cast<float>(columns_) * cell_) ||
            !(bottom < static_cast<float>(rows_) * cell_))
            return;
        const std::int64_t column_end = std::min(cell_index(right), columns_ - 1);
        const std::int64_t row_end = std::min(cell_index(top), rows_ - 1);
        candidates_.clear();
        for (std::int64_t row = std::max<std::int64_t>(cell_index(bottom), 0); row <= row_end;
             ++row) {
            for (std::int64_t column = std::max<std::int64_t>(cell_index(left), 0);
                 column <= column_end; ++column) {
                const auto cell = static_cast<std::size_t>(row * columns_ + column);
                candidates_.insert(candidates_.end(), by_cell_.begin() + cell_start_[cell],
                                   by_cell_.begin() + cell_start_[cell + 1]);
            }
        }
        std::sort(candidates_.begin(), candidates_.end());
        for (const std::uint32_t index : candidates_) {
            Entry& entry = entries_[index];
            if (entry.used) continue;
            if (visit(entry) == Next::Enemy) return;
        }
    }

  private:
    static constexpr float min_cell = 64;
    static constexpr float max_cells_per_side = 64;

    std::int64_t cell_index(float offset) const {
        return static_cast<std::int64_t>(std::floor(std::max(offset, 0.0f) / cell_));
    }

    std::vector<Entry> entries_;
    float max_half_size_ = 0;
    engine::Vec2 origin_;
    float cell_ = min_cell;
    std::int64_t columns_ = 0;
    std::int64_t rows_ = 0;
    std::vector<std::uint32_t> cell_start_;
    std::vector<std::uint32_t> by_cell_;
    std::vector<std::uint32_t> candidates_;
};
