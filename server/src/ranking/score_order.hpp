#pragma once
// Players' scores ordered as every board orders them (best first, ties by user name in byte
// order), so that a rank, its neighbours and the top rows cost O(log n), not a count over a
// table per request. Not thread-safe: its owner locks.

#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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

class ScoreOrder {
  public:
    // The user's best is now `top_score`, unless it was higher already.
    void place(const std::string& username, std::uint32_t top_score);
    void remove(const std::string& username);
    // Nothing when the user is not on the board.
    std::optional<Standing> standing(std::string_view username, std::size_t neighbours) const;
    std::optional<std::uint64_t> rank(std::string_view username) const;
    std::optional<std::uint32_t> score(std::string_view username) const;
    // The first `count` rows.
    std::vector<Placed> top(std::size_t count) const;
    std::size_t size() const { return scores_.size(); }
    // In constant time (std::swap would copy the tree).
    void swap(ScoreOrder& other) noexcept {
        scores_.swap(other.scores_);
        order_.swap(other.order_);
    }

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

    std::unordered_map<std::string, std::uint32_t> scores_;
    OrderedScores order_;
};

}  // namespace hexbuster::ranking
