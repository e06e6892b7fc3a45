#pragma once
// The final standings of weeks that have ended, read from the database (every week is kept
// there) and kept in memory for the few weeks asked for most recently: at most `weeks_kept`
// boards of `rows` rows each.

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "ranking/score_order.hpp"
#include "storage/store.hpp"

namespace hexbuster::ranking {

class PastWeeks {
  public:
    PastWeeks(storage::Store& store, std::size_t rows, std::size_t weeks_kept);

    // The top rows of the week beginning at `week` (Unix seconds).
    std::shared_ptr<const std::vector<Placed>> board(std::int64_t week);
    // A late post of that week (committed after the turn) changed it.
    void changed(std::int64_t week);
    // Anything may have changed (an account deleted, notices missed).
    void forget();

  private:
    using Board = std::shared_ptr<const std::vector<Placed>>;

    storage::Store& store_;
    std::size_t rows_;
    std::size_t weeks_kept_;
    std::mutex mutex_;
    std::list<std::pair<std::int64_t, Board>> kept_;  // the most recently asked first
    // Moves on every change, so that a board read from the store before a change is not kept.
    std::uint64_t generation_ = 0;
};

}  // namespace hexbuster::ranking
