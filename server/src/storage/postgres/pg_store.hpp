/*
 * Declares the PostgreSQL implementation of Store, which turns each call into prepared statements
 * on a pooled connection. Calls may come from several threads: each borrows a connection through
 * Lease, and one that finds none idle waits for a return. Public methods that need a transaction
 * keep their Lease throughout, while the others use the private run.
 */
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "storage/postgres/pg_connection.hpp"
#include "storage/store.hpp"

namespace hexbuster::storage {

// PostgreSQL through libpq: a small pool of connections, each with every statement prepared.
// For installations that outgrow one machine's SQLite file.
class PgStore final : public Store {
  public:
    // Creates or migrates the schema; names created before keys existed get theirs from
    // `username_key`.
    PgStore(const std::string& url, std::size_t connections,
            const UsernameKeyFunction& username_key);

    std::optional<UserId> create_account(const NewAccount& account) override;
    std::optional<Account> find_account(const UserName& name) override;
    std::vector<RankedUser> top_users(std::size_t limit) override;
    std::optional<std::vector<int>> achievements(const UserName& name) override;
    void open_session(const SessionGrant& grant) override;
    std::optional<SessionOwner> session_owner(std::string_view token_hash,
                                              std::int64_t now) override;
    void close_session(std::string_view token_hash) override;
    std::size_t purge_expired_sessions(std::int64_t now) override;
    void ping() override;
    std::vector<NameCollision> username_collisions() override;
    std::vector<RankedUser> verified_scores() override;
    void open_run(UserId user, const RunTicket& ticket, std::size_t max_open) override;
    std::optional<RunRecord> find_run(std::string_view run_id) override;
    std::optional<std::uint32_t> spend_run(UserId user, const VerifiedRun& verified) override;
    std::optional<bool> record_run_achievement(UserId user, std::string_view run_id,
                                               int achievement) override;
    std::optional<BestRun> best_run(UserId user) override;
    std::optional<Profile> profile(UserId user) override;
    AchievementCounts achievement_counts() override;

  private:
    // Nested so that it can reach the pool's private members; it takes a connection from idle_ and
    // puts it back.
    class Lease;
    std::unique_ptr<PgConnection> connect() const;
    PgResult run(const char* name, const std::vector<std::string>& parameters);

    // Kept after construction because a dropped connection is replaced later with the same
    // address.
    std::string url_;
    // Guards idle_ alone. It is not held while SQL runs, so queries on different connections
    // proceed in parallel.
    std::mutex mutex_;
    std::condition_variable returned_;
    // Holds only the connections not on loan; an empty list means that all are in use, not that
    // the pool is closed.
    std::vector<std::unique_ptr<PgConnection>> idle_;
};

}  // namespace hexbuster::storage
