/*
 * Keeps the top list as a finished JSON string and reads the store again only once the list is
 * marked stale. Writers just set the flag; the next json() call rebuilds. rebuild_mutex_ lets one
 * reader rebuild at a time, and snapshot_mutex_ guards the short accesses to the snapshot.
 */
#include "accounts/leaderboard.hpp"

#include <nlohmann/json.hpp>

namespace hexbuster::accounts {

Leaderboard::Leaderboard(storage::Store& store, std::size_t size) : store_(store), size_(size) {
    rebuild();
}

std::shared_ptr<const std::string> Leaderboard::json() {
    if (stale_.load(std::memory_order_acquire)) {
        const std::lock_guard lock(rebuild_mutex_);
        // Cleared before reading, so a write committed after this read marks it stale again.
        if (stale_.exchange(false, std::memory_order_acq_rel)) {
            try {
                rebuild();
            } catch (...) {
                // The flag is already cleared, so a failed read must set it again, or later calls
                // would serve the old list as current.
                stale_.store(true, std::memory_order_release);
                throw;
            }
        }
    }
    const std::lock_guard lock(snapshot_mutex_);
    return snapshot_.json;
}

void Leaderboard::account_created() {
    mark_stale_if_it_may_enter(0);
}

void Leaderboard::top_score_reached(std::uint32_t top_score) {
    mark_stale_if_it_may_enter(top_score);
}

void Leaderboard::mark_stale() {
    stale_.store(true, std::memory_order_release);
}

void Leaderboard::mark_stale_if_it_may_enter(std::uint32_t top_score) {
    bool may_enter = false;
    {
        const std::lock_guard lock(snapshot_mutex_);
        // A tie counts as a possible entry: with a full list ending at 500, a score of 499 leaves
        // the snapshot alone and 500 marks it stale.
        may_enter = !snapshot_.full || top_score >= snapshot_.lowest_score;
    }
    if (may_enter) stale_.store(true, std::memory_order_release);
}

void Leaderboard::rebuild() {
    const auto users = store_.top_users(size_);
    auto list = nlohmann::json::array();
    for (const auto& user : users)
        list.push_back({{"username", user.username}, {"topScore", user.top_score}});
    Snapshot fresh{std::make_shared<const std::string>(list.dump()), users.size() >= size_,
                   users.empty() ? 0U : users.back().top_score};
    // The query and the JSON are done by now, so readers wait only for the move.
    const std::lock_guard lock(snapshot_mutex_);
    snapshot_ = std::move(fresh);
}

}  // namespace hexbuster::accounts
