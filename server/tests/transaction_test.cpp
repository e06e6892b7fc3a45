// A transaction whose failure has already ended it (the database rolled back by itself, the
// connection is gone) reports that failure, not the rollback's complaint that nothing is left to
// roll back.

#include "storage/transaction.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "storage/postgres/pg_connection.hpp"
#include "storage/sqlite/sqlite_connection.hpp"
#include "storage/store.hpp"
#include "support/running_server.hpp"
#include "support/test_database.hpp"

namespace hexbuster::testing {
namespace {

using storage::Transaction;

struct EndedTransaction {
    const char* setup;                  // run before the transaction
    const char* failing;                // run inside it: fails, and ends the transaction with it
    std::vector<std::string> reported;  // what its error says, in any of these words
};

EndedTransaction ended_transaction(Backend backend) {
    if (backend == Backend::sqlite) {
        // RAISE(ROLLBACK) rolls back the whole transaction as the statement fails, as SQLite
        // does by itself on a full disk.
        return {
            "CREATE TABLE refusals (x INTEGER); CREATE TRIGGER refuse BEFORE INSERT ON "
            "refusals BEGIN SELECT RAISE(ROLLBACK, 'refused by a trigger'); END",
            "INSERT INTO refusals VALUES (1)",
            {"refused by a trigger"}};
    }
    // The connection goes, and its transaction with it, as when an administrator ends it. libpq
    // reports the server's last words, or only that it hung up when it did so first.
    return {"",
            "SELECT pg_terminate_backend(pg_backend_pid())",
            {"terminating connection", "server closed the connection"}};
}

std::unique_ptr<storage::Connection> connect(const TestDatabase& database) {
    if (!database.sqlite_file().empty())
        return std::make_unique<storage::SqliteConnection>(database.sqlite_file().string());
    return std::make_unique<storage::PgConnection>(database.url());
}

class Transactions : public ::testing::TestWithParam<Backend> {};

TEST_P(Transactions, AFailureThatEndedTheTransactionIsReportedAsItself) {
    auto database = TestDatabase::create(GetParam());
    if (!database) GTEST_SKIP() << postgres_unavailable;
    const auto connection = connect(*database);
    const auto ended = ended_transaction(GetParam());
    if (*ended.setup) connection->execute(ended.setup);
    try {
        storage::in_transaction(*connection, Transaction::write,
                                [&] { connection->execute(ended.failing); });
        ADD_FAILURE() << "the transaction did not fail";
    } catch (const storage::StoreError& error) {
        const std::string message = error.what();
        EXPECT_TRUE(std::any_of(
            ended.reported.begin(), ended.reported.end(),
            [&](const std::string& words) { return message.find(words) != std::string::npos; }))
            << message;
    }
    // Nothing of the failed transaction is left open on a connection that still works.
    if (GetParam() == Backend::sqlite) {
        EXPECT_NO_THROW(storage::in_transaction(*connection, Transaction::write, [] {}));
    }
}

HEXBUSTER_ON_EVERY_BACKEND(Transactions);

}  // namespace
}  // namespace hexbuster::testing
