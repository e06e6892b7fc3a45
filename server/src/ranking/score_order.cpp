/*
 * Keeps two structures in step: a hash map from name to score, and a tree of (score, name) keys
 * that can count the keys before a given one. A lookup by name takes the score from the map,
 * builds the tree key from it and asks the tree for the position. Each name in the map has exactly
 * one key in the tree, so a change must touch both.
 */
#include "ranking/score_order.hpp"

namespace hexbuster::ranking {

void ScoreOrder::place(const std::string& username, std::uint32_t top_score) {
    auto [entry, added] = scores_.try_emplace(username, top_score);
    if (!added) {
        if (entry->second >= top_score) return;
        // The old key can be found only with the old score, so it goes before the score is
        // overwritten.
        order_.erase(Key{entry->second, entry->first});
        entry->second = top_score;
    }
    // The key views the map's own string, not the caller's `username`, which may not outlive the
    // call.
    order_.insert(Key{top_score, entry->first});
}

void ScoreOrder::remove(const std::string& username) {
    const auto found = scores_.find(username);
    if (found == scores_.end()) return;
    // The tree goes first: its key views the string that erasing the map entry frees.
    order_.erase(Key{found->second, found->first});
    scores_.erase(found);
}

std::optional<Standing> ScoreOrder::standing(std::string_view username,
                                             std::size_t neighbours) const {
    const auto found = scores_.find(std::string(username));
    if (found == scores_.end()) return std::nullopt;
    const auto position = order_.order_of_key(Key{found->second, found->first});
    // Positions are unsigned, so near the top the window starts at 0 instead of wrapping. With
    // position 1 and 3 neighbours it covers indexes 0 to 4, ranks 1 to 5, or fewer if the board
    // ends sooner.
    const auto first = position > neighbours ? position - neighbours : 0;
    Standing standing{{position + 1, found->first, found->second}, {}};
    auto at = order_.find_by_order(first);
    for (auto index = first; at != order_.end() && index <= position + neighbours; ++at, ++index)
        standing.around.push_back({index + 1, std::string(at->second), at->first});
    return standing;
}

std::optional<std::uint64_t> ScoreOrder::rank(std::string_view username) const {
    const auto found = scores_.find(std::string(username));
    if (found == scores_.end()) return std::nullopt;
    return order_.order_of_key(Key{found->second, found->first}) + 1;
}

std::optional<std::uint32_t> ScoreOrder::score(std::string_view username) const {
    const auto found = scores_.find(std::string(username));
    if (found == scores_.end()) return std::nullopt;
    return found->second;
}

std::vector<Placed> ScoreOrder::top(std::size_t count) const {
    std::vector<Placed> rows;
    rows.reserve(std::min(count, scores_.size()));
    std::uint64_t rank = 1;
    for (auto at = order_.begin(); at != order_.end() && rows.size() < count; ++at, ++rank)
        rows.push_back({rank, std::string(at->second), at->first});
    return rows;
}

}  // namespace hexbuster::ranking
