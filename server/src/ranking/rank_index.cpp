#include "ranking/rank_index.hpp"

#include <mutex>

namespace hexbuster::ranking {

RankIndex::RankIndex(storage::Store& store) : store_(store) {
    reload();
}

void RankIndex::reload() {
    const auto users = store_.verified_scores();  // read before taking the lock
    const std::unique_lock lock(mutex_);
    order_.clear();
    scores_.clear();
    for (const auto& user : users) place(user.username, user.top_score);
}

void RankIndex::score_reached(const std::string& username, std::uint32_t top_score) {
    const std::unique_lock lock(mutex_);
    place(username, top_score);
}

void RankIndex::settle(const std::string& username, std::optional<std::uint32_t> board_score) {
    const std::unique_lock lock(mutex_);
    take_off(username);
    if (board_score) place(username, *board_score);
}

void RankIndex::remove(const std::string& username) {
    const std::unique_lock lock(mutex_);
    take_off(username);
}

void RankIndex::take_off(const std::string& username) {
    const auto found = scores_.find(username);
    if (found == scores_.end()) return;
    order_.erase(Key{found->second, found->first});
    scores_.erase(found);
}

void RankIndex::place(const std::string& username, std::uint32_t top_score) {
    auto [entry, added] = scores_.try_emplace(username, top_score);
    if (!added) {
        if (entry->second >= top_score) return;
        order_.erase(Key{entry->second, entry->first});
        entry->second = top_score;
    }
    order_.insert(Key{top_score, entry->first});
}

std::optional<Standing> RankIndex::standing(std::string_view username,
                                            std::size_t neighbours) const {
    const std::shared_lock lock(mutex_);
    const auto found = scores_.find(std::string(username));
    if (found == scores_.end()) return std::nullopt;
    const auto position = order_.order_of_key(Key{found->second, found->first});
    const auto first = position > neighbours ? position - neighbours : 0;
    Standing standing{{position + 1, found->first, found->second}, {}};
    auto at = order_.find_by_order(first);
    for (auto index = first; at != order_.end() && index <= position + neighbours; ++at, ++index)
        standing.around.push_back({index + 1, std::string(at->second), at->first});
    return standing;
}

std::optional<std::uint64_t> RankIndex::rank(std::string_view username) const {
    const std::shared_lock lock(mutex_);
    const auto found = scores_.find(std::string(username));
    if (found == scores_.end()) return std::nullopt;
    return order_.order_of_key(Key{found->second, found->first}) + 1;
}

std::size_t RankIndex::size() const {
    const std::shared_lock lock(mutex_);
    return scores_.size();
}

}  // namespace hexbuster::ranking
