#pragma once
// Changes made by any server on the same database, delivered to each of them, so that several
// instances serve one consistent service: their leaderboards and session caches follow what
// the others write.

#include <cstdint>
#include <functional>
#include <string_view>

namespace hexbuster::storage {

struct ChangeListener {
    // A player's verified best is now `top_score`; a new account without one: 0 and no name.
    std::function<void(std::uint32_t top_score, std::string_view username)> top_score_changed;
    // A player's best of the week beginning at `week` (Unix seconds) is now `score`.
    std::function<void(std::int64_t week, std::uint32_t score, std::string_view username)>
        week_score_changed;
    std::function<void(std::string_view token_hash)> session_closed;
    // An account was deleted: its player leaves the board, the ranks and the shares.
    std::function<void(std::string_view username)> account_deleted;
    // The feed was interrupted (the database restarted): anything may have changed meanwhile.
    std::function<void()> changes_missed;
    // A moderator acted on the player (a run decided, hidden or back): their standing may have
    // gone down or off the boards, so it is read again.
    std::function<void(std::string_view username)> player_moderated;
};

// Delivers changes to its listener on a thread of its own until destroyed.
class ChangeFeed {
  public:
    virtual ~ChangeFeed() = default;
};

}  // namespace hexbuster::storage
