/*
 * Keeps the achievement counts in memory with their JSON already rendered, so most reads just hand
 * out a shared string. Single events adjust the counts in place, and a full read from the store
 * replaces them on request or once they are too old. The mutex guards counts, load time and JSON
 * together, and every change ends in publish().
 */
#include "ranking/achievement_stats.hpp"

#include <nlohmann/json.hpp>

namespace hexbuster::ranking {

AchievementStats::AchievementStats(storage::Store& store)
    : store_(store),
      counts_(store.achievement_counts()),
      loaded_at_(std::chrono::steady_clock::now()) {
    publish();
}

std::shared_ptr<const std::string> AchievementStats::json() {
    const std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (now - loaded_at_ >= reload_interval) {
        // Whatever happens, the next reload waits a whole interval: a failing database is not
        // asked on every read.
        loaded_at_ = now;
        // If this throws, the old counts and JSON stay, and later calls within the interval return
        // them.
        counts_ = store_.achievement_counts();
        publish();
    }
    return json_;
}

void AchievementStats::reload() {
    // A slow database then holds up no reader, and a failed read changes nothing.
    auto counts = store_.achievement_counts();  // read before taking the lock
    const std::lock_guard lock(mutex_);
    loaded_at_ = std::chrono::steady_clock::now();
    counts_ = counts;
    publish();
}

void AchievementStats::player_joined() {
    const std::lock_guard lock(mutex_);
    ++counts_.players;
    publish();
}

void AchievementStats::achievement_earned(int achievement) {
    const std::lock_guard lock(mutex_);
    // Ids start at 1; at() throws for one out of range, 0 included, before anything changes.
    ++counts_.earned.at(static_cast<std::size_t>(achievement - 1));
    publish();
}

void AchievementStats::achievement_held(int achievement) {
    const std::lock_guard lock(mutex_);
    auto& earned = counts_.earned.at(static_cast<std::size_t>(achievement - 1));
    // Counts reloaded meanwhile may have left it out already.
    if (earned > 0) --earned;
    publish();
}

// Callers hold the mutex, except the constructor.
void AchievementStats::publish() {
    auto list = nlohmann::json::array();
    for (std::size_t index = 0; index < counts_.earned.size(); ++index) {
        const auto earned = counts_.earned[index];
        // With 12 players, 3 holders give a share of 0.25; without players the division would
        // yield NaN.
        list.push_back(
            {{"id", index + 1},
             {"players", earned},
             {"share", counts_.players == 0
                           ? 0.0
                           : static_cast<double>(earned) / static_cast<double>(counts_.players)}});
    }
    // A new string each time: readers may still hold the previous one.
    json_ = std::make_shared<const std::string>(
        nlohmann::json{{"players", counts_.players}, {"achievements", list}}.dump());
}

}  // namespace hexbuster::ranking
