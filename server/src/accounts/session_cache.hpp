#pragma once
// Sessions already looked up, so most score or achievement posts cost no session read. An entry
// is trusted for at most `recheck` before the store is asked again, so a session ended elsewhere
// (a logout on another instance, an administrator's delete, its expiry) stops working within
// that time on every instance; `forget` and `clear` end it sooner where a notice arrives. The
// cache is emptied when it grows past its bound.

#include <chrono>
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "storage/store.hpp"

namespace hexbuster::accounts {

class SessionCache {
  public:
    SessionCache(std::size_t capacity, std::chrono::seconds recheck)
        : capacity_(capacity), recheck_(recheck.count()) {}

    // The owner of an unexpired session, from memory or else from the store. `now`: Unix seconds.
    std::optional<storage::SessionOwner> owner(storage::Store& store, const std::string& token_hash,
                                               std::int64_t now);
    void forget(const std::string& token_hash);
    void clear();

  private:
    struct Entry {
        storage::SessionOwner owner;
        std::int64_t checked_at;  // Unix seconds
    };
    void remember(const std::string& token_hash, const storage::SessionOwner& owner,
                  std::int64_t now);

    std::size_t capacity_;
    std::int64_t recheck_;
    std::shared_mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace hexbuster::accounts
