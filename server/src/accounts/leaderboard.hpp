#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "storage/store.hpp"

namespace hexbuster::accounts {

// The answer to GET /users kept serialized in memory: reads cost no database work. A write
// that may change the top N marks it stale, and the next read rebuilds it once.
class Leaderboard {
  public:
    Leaderboard(storage::Store& store, std::size_t size);

    // The JSON array of the top users, best first, each {"username", "topScore"}.
    std::shared_ptr<const std::string> json();

    void account_created();
    void top_score_reached(std::uint32_t top_score);
    // Anything may have changed (another server's writes were missed): rebuild on next read.
    void mark_stale();

  private:
    struct Snapshot {
        std::shared_ptr<const std::string> json;
        bool full = false;               // holds `size_` users
        std::uint32_t lowest_score = 0;  // of the last user shown
    };
    void mark_stale_if_it_may_enter(std::uint32_t top_score);
    void rebuild();

    storage::Store& store_;
    std::size_t size_;
    std::atomic<bool> stale_{false};
    std::mutex rebuild_mutex_;
    mutable std::mutex snapshot_mutex_;
    Snapshot snapshot_;
};

}  // namespace hexbuster::accounts
