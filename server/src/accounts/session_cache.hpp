#pragma once
// Sessions already looked up, so a score or achievement post costs one database write and no
// read. Sessions are never changed once opened (only their expiry ends them), so a cached entry
// cannot go stale; the cache is simply emptied when it grows past its bound.

#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "storage/store.hpp"

namespace hexbuster::accounts {

class SessionCache {
  public:
    explicit SessionCache(std::size_t capacity) : capacity_(capacity) {}

    // The owner of an unexpired session, from memory or else from the store.
    std::optional<storage::SessionOwner> owner(storage::Store& store, const std::string& token_hash,
                                               std::int64_t now);

  private:
    void remember(const std::string& token_hash, const storage::SessionOwner& owner);

    std::size_t capacity_;
    std::shared_mutex mutex_;
    std::unordered_map<std::string, storage::SessionOwner> entries_;
};

}  // namespace hexbuster::accounts
