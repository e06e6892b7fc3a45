#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "storage/sqlite/sqlite_connection.hpp"
#include "storage/store.hpp"

namespace hexbuster::storage {

// SQLite in WAL mode with synchronous=NORMAL: a commit survives the process being killed.
// One writer connection behind a lock (competing writers inside SQLite wait on each other far
// longer), and one reader connection per thread, which WAL lets read while the writer writes.
class SqliteStore final : public Store {
  public:
    // Creates or migrates the schema; names created before keys existed get theirs from
    // `username_key`.
    SqliteStore(std::string path, const UsernameKeyFunction& username_key);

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
    std::optional<std::uint32_t> spend_run(UserId user, const VerifiedRun& run) override;
    std::optional<bool> record_run_achievement(UserId user, std::string_view run_id,
                                               int achievement) override;
    std::optional<BestRun> best_run(UserId user) override;
    std::optional<Profile> profile(UserId user) override;
    AchievementCounts achievement_counts() override;

  private:
    SqliteConnection& reader();

    std::string path_;
    std::mutex writer_mutex_;
    SqliteConnection writer_;
    std::mutex readers_mutex_;
    std::unordered_map<std::thread::id, std::unique_ptr<SqliteConnection>> readers_;
};

}  // namespace hexbuster::storage
