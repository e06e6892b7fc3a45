/*
 * Puts a readers-writer lock and the loading from the store around one ScoreOrder, which does the
 * ordering itself. Lookups share the lock and so run side by side, while changes take it alone.
 * What lookups return is copied out of the order, so it stays valid once the lock is released.
 */
#include "ranking/rank_index.hpp"

#include <mutex>

namespace hexbuster::ranking {

RankIndex::RankIndex(storage::Store& store) : store_(store) {
    reload();
}

void RankIndex::reload() {
    // Read and ordered before taking the lock, and the old order freed after: ranks keep being
    // answered meanwhile.
    ScoreOrder fresh;
    for (const auto& user : store_.verified_scores()) fresh.place(user.username, user.top_score);
    {
        // Held for the swap alone. The inner block ends before `fresh`, now holding the old order,
        // is destroyed.
        const std::unique_lock lock(mutex_);
        order_.swap(fresh);
    }
}

void RankIndex::score_reached(const std::string& username, std::uint32_t top_score) {
    const std::unique_lock lock(mutex_);
    // A notice that arrives late or twice does no harm: place ignores a score not above the one
    // held.
    order_.place(username, top_score);
}

void RankIndex::settle(const std::string& username, std::optional<std::uint32_t> board_score) {
    const std::unique_lock lock(mutex_);
    // Removed first because place only raises: going from 900 to 700, it would leave 900 standing.
    // One lock spans both steps, so no reader finds the player missing in between.
    order_.remove(username);
    if (board_score) order_.place(username, *board_score);
}

void RankIndex::remove(const std::string& username) {
    const std::unique_lock lock(mutex_);
    order_.remove(username);
}

std::optional<Standing> RankIndex::standing(std::string_view username,
                                            std::size_t neighbours) const {
    const std::shared_lock lock(mutex_);
    return order_.standing(username, neighbours);
}

std::optional<std::uint64_t> RankIndex::rank(std::string_view username) const {
    const std::shared_lock lock(mutex_);
    return order_.rank(username);
}

std::optional<std::uint32_t> RankIndex::score(std::string_view username) const {
    const std::shared_lock lock(mutex_);
    return order_.score(username);
}

std::vector<Placed> RankIndex::top(std::size_t count) const {
    const std::shared_lock lock(mutex_);
    return order_.top(count);
}

std::size_t RankIndex::size() const {
    const std::shared_lock lock(mutex_);
    return order_.size();
}

}  // namespace hexbuster::ranking
