#pragma once
// Every verified best score of a player on the boards (not hidden) in memory, in board order
// (see ScoreOrder), for the all-time board's ranks and neighbours.

#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ranking/score_order.hpp"
#include "storage/store.hpp"

namespace hexbuster::ranking {

class RankIndex {
  public:
    // Loads every verified score from the store.
    explicit RankIndex(storage::Store& store);

    // The user's verified best is now `top_score` (never lower than before).
    void score_reached(const std::string& username, std::uint32_t top_score);
    // The user's standing as the store has it now, higher or lower than before: nothing takes
    // them off the board (no public run, or hidden from the boards).
    void settle(const std::string& username, std::optional<std::uint32_t> board_score);
    // The user's account is gone: off the board.
    void remove(const std::string& username);
    // Loads every verified score again (another server's changes may have been missed).
    void reload();
    // Nothing when the user has no verified score.
    std::optional<Standing> standing(std::string_view username, std::size_t neighbours) const;
    std::optional<std::uint64_t> rank(std::string_view username) const;
    std::optional<std::uint32_t> score(std::string_view username) const;
    std::vector<Placed> top(std::size_t count) const;
    std::size_t size() const;

  private:
    storage::Store& store_;
    mutable std::shared_mutex mutex_;
    ScoreOrder order_;
};

}  // namespace hexbuster::ranking
