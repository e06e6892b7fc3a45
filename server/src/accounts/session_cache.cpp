/*
 * Answers who owns a session, from a map guarded by a reader-writer lock while the entry is fresh,
 * otherwise from the store, whose answer then replaces or removes the entry. Lookups share the
 * lock, changes take it alone, and no lock is held during store calls.
 */
#include "accounts/session_cache.hpp"

#include <mutex>

namespace hexbuster::accounts {

std::optional<storage::SessionOwner> SessionCache::owner(storage::Store& store,
                                                         const std::string& token_hash,
                                                         std::int64_t now) {
    {
        const std::shared_lock lock(mutex_);
        // With a recheck of 60, an entry checked at 1000 serves up to 1059. Expiry is still
        // compared on each hit, so a session can end before its recheck is due.
        if (const auto found = entries_.find(token_hash);
            found != entries_.end() && now - found->second.checked_at < recheck_) {
            if (found->second.owner.session_expires_at > now) return found->second.owner;
            return std::nullopt;
        }
    }
    // Asked at most once per recheck period: the session's last use is noted to that precision.
    store.session_seen(token_hash, now);
    auto owner = store.session_owner(token_hash, now);
    if (owner) {
        remember(token_hash, *owner, now);
    } else {
        forget(token_hash);
    }
    return owner;
}

void SessionCache::forget(const std::string& token_hash) {
    const std::unique_lock lock(mutex_);
    entries_.erase(token_hash);
}

void SessionCache::clear() {
    const std::unique_lock lock(mutex_);
    entries_.clear();
}

void SessionCache::remember(const std::string& token_hash, const storage::SessionOwner& owner,
                            std::int64_t now) {
    const std::unique_lock lock(mutex_);
    // No entry is singled out for eviction: at capacity the whole map goes, and later lookups
    // refill it from the store.
    if (entries_.size() >= capacity_) entries_.clear();
    entries_.insert_or_assign(token_hash, Entry{owner, now});
}

}  // namespace hexbuster::accounts
