#pragma once
// Changes made by any server on the same database, delivered to each of them, so that several
// instances serve one consistent service: their leaderboards and session caches follow what
// the others write.

#include <cstdint>
#include <functional>
#include <string_view>

namespace hexbuster::storage {

struct ChangeListener {
    std::function<void(std::uint32_t top_score)> top_score_changed;  // a new account: 0
    std::function<void(std::string_view token_hash)> session_closed;
    // The feed was interrupted (the database restarted): anything may have changed meanwhile.
    std::function<void()> changes_missed;
};

// Delivers changes to its listener on a thread of its own until destroyed.
class ChangeFeed {
  public:
    virtual ~ChangeFeed() = default;
};

}  // namespace hexbuster::storage
