#include "accounts/session_cache.hpp"

#include <mutex>

namespace hexbuster::accounts {

std::optional<storage::SessionOwner> SessionCache::owner(storage::Store& store,
                                                         const std::string& token_hash,
                                                         std::int64_t now) {
    {
        const std::shared_lock lock(mutex_);
        if (const auto found = entries_.find(token_hash); found != entries_.end()) {
            if (found->second.session_expires_at > now) return found->second;
            return std::nullopt;
        }
    }
    auto owner = store.session_owner(token_hash, now);
    if (owner) remember(token_hash, *owner);
    return owner;
}

void SessionCache::remember(const std::string& token_hash, const storage::SessionOwner& owner) {
    const std::unique_lock lock(mutex_);
    if (entries_.size() >= capacity_) entries_.clear();
    entries_.insert_or_assign(token_hash, owner);
}

}  // namespace hexbuster::accounts
