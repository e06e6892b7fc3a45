#pragma once
// The one storage interface the routes use; SQLite and PostgreSQL implement it. Database
// failures are thrown as StoreError and become a 500 at the request boundary; outcomes a
// caller expects (a taken name, an unknown user) are values.

#include <cstdint>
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

struct NewAccount {
    std::string username;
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

    // Nothing when the user name is taken.
    virtual std::optional<UserId> create_account(const NewAccount& account) = 0;
    virtual std::optional<Account> find_account(std::string_view username) = 0;
    // Best top score first, ties by user name (byte order).
    virtual std::vector<RankedUser> top_users(std::size_t limit) = 0;
    // The ids earned by the user in increasing order; nothing for an unknown user.
    virtual std::optional<std::vector<int>> achievements(std::string_view username) = 0;
    // True when newly recorded, false when already earned.
    virtual bool record_achievement(UserId user, int achievement) = 0;
    // top score = max(top score, score) in one statement; answers the resulting top score.
    virtual std::uint32_t raise_top_score(UserId user, std::uint32_t score) = 0;
    virtual void open_session(const SessionGrant& grant) = 0;
    // The user of an unexpired session.
    virtual std::optional<SessionOwner> session_owner(std::string_view token_hash,
                                                      std::int64_t now) = 0;
};

}  // namespace hexbuster::storage
