#pragma once
// Every verified best score of a player on the boards (not hidden) in memory, ordered as the board
// orders them (best first, ties by user name in byte order), so that a player's rank and neighbours
// cost O(log n), not a count over the table per request.

#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "storage/store.hpp"

namespace hexbuster::ranking {

struct Placed {
    std::uint64_t rank = 0;  // 1-based position on the board
    std::string username;
    std::uint32_t top_score = 0;
};

struct Standing {
    Placed player;
    std::vector<Placed> around;  // up to `neighbours` above, the player, up to `neighbours` below
};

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
    std::size_t size() const;

  private:
    // (score, name) with the name viewing the key held by scores_, which never moves it.
    using Key = std::pair<std::uint32_t, std::string_view>;
    struct BoardOrder {
        bool operator()(const Key& a, const Key& b) const {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        }
    };
    using OrderedScores =
        __gnu_pbds::tree<Key, __gnu_pbds::null_type, BoardOrder, __gnu_pbds::rb_tree_tag,
                         __gnu_pbds::tree_order_statistics_node_update>;

    void place(const std::string& username, std::uint32_t top_score);
    void take_off(const std::string& username);

    storage::Store& store_;
    mutable std::shared_mutex mutex_;
    std::unordered_map<std::string, std::uint32_t> scores_;
    OrderedScores order_;
};

}  // namespace hexbuster::ranking
