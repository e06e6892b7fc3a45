#pragma once
// The one storage interface the routes use; SQLite and PostgreSQL implement it. Database
// failures are thrown as StoreError and become a 500 at the request boundary; outcomes a
// caller expects (a taken name, an unknown user) are values.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hexbuster::storage {

using UserId = std::int64_t;

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The database cannot be reached right now (stopped, restarting): worth trying again later.
struct StoreUnavailable : StoreError {
    using StoreError::StoreError;
};

// Text the store will not keep as given: a NUL character, which one database would cut short
// and the other keep. The message is meant for the client.
struct RefusedText : StoreError {
    using StoreError::StoreError;
};

// A user name as stored (NFC, as typed) and its uniqueness key (case-folded): two accounts
// never share a key, except older accounts kept through a migration (see username_collisions).
struct UserName {
    std::string display;
    std::string key;
};

// Computes the uniqueness key of a stored name (for accounts created before keys existed).
using UsernameKeyFunction = std::function<std::string(std::string_view)>;

// An account whose name's key was already held by an older account when keys were introduced:
// it is kept, and found by its exact name only.
struct NameCollision {
    UserId user = 0;
    std::string username;
    std::string holder_username;  // the older account that holds the key
};

struct NewAccount {
    std::string username;
    std::string username_key;
    std::string email;
    std::string password_hash;
    std::string created_at;
};

struct Account {
    UserId id = 0;
    std::string username;
    std::string email;
    std::string password_hash;
    std::uint32_t top_score = 0;
    std::string created_at;
};

struct RankedUser {
    std::string username;
    std::uint32_t top_score = 0;
};

struct SessionGrant {
    std::string token_hash;
    UserId user = 0;
    std::int64_t expires_at = 0;  // Unix seconds
};

struct SessionOwner {
    UserId id = 0;
    std::string username;
    std::int64_t session_expires_at = 0;  // Unix seconds
};

class Store {
  public:
    virtual ~Store() = default;

    // Nothing when the user name or its key is taken.
    virtual std::optional<UserId> create_account(const NewAccount& account) = 0;
    // The account named exactly so, else the one holding the name's key.
    virtual std::optional<Account> find_account(const UserName& name) = 0;
    // Best top score first, ties by user name (byte order).
    virtual std::vector<RankedUser> top_users(std::size_t limit) = 0;
    // The ids earned by the user (found as find_account does) in increasing order; nothing for an
    // unknown user.
    virtual std::optional<std::vector<int>> achievements(const UserName& name) = 0;
    // True when newly recorded, false when already earned.
    virtual bool record_achievement(UserId user, int achievement) = 0;
    // top score = max(top score, score) in one statement; answers the resulting top score.
    virtual std::uint32_t raise_top_score(UserId user, std::uint32_t score) = 0;
    virtual void open_session(const SessionGrant& grant) = 0;
    // The user of an unexpired session.
    virtual std::optional<SessionOwner> session_owner(std::string_view token_hash,
                                                      std::int64_t now) = 0;
    // Ends a session (logout); nothing happens for an unknown one.
    virtual void close_session(std::string_view token_hash) = 0;
    // Deletes sessions expired before `now`; answers how many.
    virtual std::size_t purge_expired_sessions(std::int64_t now) = 0;
    // Throws unless the database answers a trivial query.
    virtual void ping() = 0;
    // Accounts kept with a name that collides with an older one's key, oldest first.
    virtual std::vector<NameCollision> username_collisions() = 0;
};

}  // namespace hexbuster::storage
