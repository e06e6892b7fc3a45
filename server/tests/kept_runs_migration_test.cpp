// An existing database brought to kept runs on SQLite and on PostgreSQL: its best runs become
// public kept runs, its held runs held kept runs with their reasons and held achievements, and
// the store works on them as on runs kept since.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>

#include "storage/postgres/pg_connection.hpp"
#include "storage/postgres/pg_database.hpp"
#include "storage/postgres/pg_schema.hpp"
#include "storage/schema_migration.hpp"
#include "storage/sql_store.hpp"
#include "storage/sqlite/sqlite_connection.hpp"
#include "storage/sqlite/sqlite_database.hpp"
#include "storage/sqlite/sqlite_schema.hpp"
#include "support/running_server.hpp"
#include "support/test_database.hpp"

namespace hexbuster::testing {
namespace {

std::string ascii_lowercase(std::string_view name) {
    std::string key(name);
    for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// What a server from before kept runs left: Alice's best run (900) and a held run (950) whose
// achievement 3 it held back from the shares.
constexpr const char* before_kept_runs =
    "INSERT INTO users (id, username, username_key, email, password_hash, created_at, "
    "verified_score, top_score) VALUES (7, 'Alice', 'alice', 'a@example.org', 'h', "
    "'2026-01-01T00:00:00Z', 900, 900);"
    "INSERT INTO best_runs (user_id, seed, rules_identity, recorded_at, recording) VALUES "
    "(7, '11', 'rules', '2026-01-02T00:00:00Z', 'best-recording');"
    "INSERT INTO held_runs (run_id, user_id, seed, rules_identity, score, recorded_at, recording) "
    "VALUES ('held-1', 7, '12', 'rules', 950, '2026-01-03T00:00:00Z', 'held-recording');"
    "INSERT INTO held_reasons (run_id, position, code, detail) VALUES "
    "('held-1', 0, 'unpaced', 'no checkpoint');"
    "INSERT INTO achievements (user_id, achievement, held_by_run) VALUES (7, 3, 'held-1');";

class KeptRunsMigration : public ::testing::TestWithParam<Backend> {};

TEST_P(KeptRunsMigration, BestAndHeldRunsBecomeKeptRunsAndNothingIsLost) {
    auto database = TestDatabase::create(GetParam());
    if (!database) GTEST_SKIP() << postgres_unavailable;
    const bool sqlite = !database->sqlite_file().empty();
    const auto all = sqlite ? storage::sqlite_migrations() : storage::pg_migrations();
    {
        std::unique_ptr<storage::Connection> connection;
        if (sqlite)
            connection = std::make_unique<storage::SqliteConnection>(database->sqlite_file());
        else
            connection = std::make_unique<storage::PgConnection>(database->url());
        // Up to the migration that brings kept runs (later ones come after it on every start).
        const auto kept_runs_migration = std::find_if(all.begin(), all.end(), [](const char* text) {
            return std::string_view(text).find("RENAME TO kept_runs") != std::string_view::npos;
        });
        ASSERT_NE(kept_runs_migration, all.end());
        storage::migrate(*connection, all.first(kept_runs_migration - all.begin()),
                         ascii_lowercase);
        connection->execute(before_kept_runs);
    }
    std::unique_ptr<storage::Database> opened;  // migrates to the newest version
    if (sqlite)
        opened =
            std::make_unique<storage::SqliteDatabase>(database->sqlite_file(), ascii_lowercase);
    else
        opened = std::make_unique<storage::PgDatabase>(database->url(), 2, ascii_lowercase);
    storage::SqlStore store(std::move(opened));

    const auto best = store.best_run(7);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->score, 900U);
    EXPECT_EQ(best->recording, "best-recording");
    const auto kept = store.kept_runs(7);
    ASSERT_EQ(kept.size(), 2U);
    EXPECT_EQ(kept[0].state, storage::RunState::held);
    EXPECT_EQ(kept[0].run_id, "held-1");
    ASSERT_EQ(kept[0].held.size(), 1U);
    EXPECT_EQ(kept[0].held[0].code, "unpaced");
    EXPECT_FALSE(kept[0].watch_key.empty());
    EXPECT_EQ(kept[1].state, storage::RunState::public_run);
    EXPECT_EQ(store.achievement_counts().earned[2], 0U) << "held back still";

    const storage::Acting acting{"ops", "2027-01-01T00:00:00Z", ""};
    const auto approved = store.decide_run("held-1", storage::RunAction::approve, acting);
    EXPECT_EQ(approved.verdict, storage::ModerationVerdict::done);
    EXPECT_EQ(approved.achievements_released, std::vector<int>{3});
    EXPECT_EQ(store.board_score("Alice"), 950U);
    EXPECT_EQ(store.achievement_counts().earned[2], 1U);
    EXPECT_EQ(store
                  .decide_run(kept[1].run_id, storage::RunAction::remove,
                              {"ops", "2027-01-01T00:01:00Z", "cheat"})
                  .verdict,
              storage::ModerationVerdict::done);
    EXPECT_EQ(store.board_score("Alice"), 950U) << "the approved run is the best";
    // Every reference the renamed table kept still holds: the account goes whole.
    store.delete_account(7, "alice", 0, "2027-01-02T00:00:00Z");
    EXPECT_FALSE(store.profile(7));
}

INSTANTIATE_TEST_SUITE_P(Backends, KeptRunsMigration,
                         ::testing::Values(Backend::sqlite, Backend::postgresql),
                         backend_test_name);

}  // namespace
}  // namespace hexbuster::testing
