#pragma once
// The share of players holding each achievement, kept as counts in memory and served as a
// ready answer: a read costs no database work. Counts move with this server's own writes at
// once and are reloaded from the database now and then, to take in other servers' writes.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "storage/store.hpp"

namespace hexbuster::ranking {

class AchievementStats {
  public:
    static constexpr std::chrono::seconds reload_interval{60};

    explicit AchievementStats(storage::Store& store);

    // {"players": n, "achievements": [{"id", "players", "share"}, … for every id, from 1 up]},
    // share in 0..1 (0 while there are no players).
    std::shared_ptr<const std::string> json();

    void player_joined();
    // Counts again from the database now (a player left, with their achievements).
    void reload();
    void achievement_earned(int achievement);
    // Earned first in a run held for review: out of the shares until a public run reaches it.
    void achievement_held(int achievement);

  private:
    void publish();  // with mutex_ held

    storage::Store& store_;
    std::mutex mutex_;
    storage::AchievementCounts counts_;
    std::chrono::steady_clock::time_point loaded_at_;
    std::shared_ptr<const std::string> json_;
};

}  // namespace hexbuster::ranking
