/*
 * Gives each test its own database: a SQLite file in a new folder under the temp directory, or a
 * new database made through the cluster URL in the environment. `create` fixes the backend, and
 * from then on an empty `sqlite_file_` marks PostgreSQL, which is how `execute` picks libpq or the
 * SQLite library. Each call opens and closes its own connection. The destructor deletes only the
 * SQLite folder; a PostgreSQL database stays in its cluster.
 */
#include "support/test_database.hpp"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace hexbuster::testing {
namespace {

// The process id separates test processes, the counter separates calls within one, and the random
// part separates leftovers of an earlier process with the same id, as in 4711_0_52344.
std::string unique_suffix() {
    static std::atomic<int> counter{0};
    std::random_device random;
    return std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
           std::to_string(random() % 100000);
}

// Runs one statement of the test's own (no outside input) on the database at `url`.
void execute(const std::string& url, const std::string& sql) {
    PGconn* connection = PQconnectdb(url.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        // Copied first, because PQfinish frees the text that PQerrorMessage points to.
        const std::string message = PQerrorMessage(connection);
        PQfinish(connection);
        throw std::runtime_error("cannot reach the test cluster: " + message);
    }
    PGresult* result = PQexec(connection, sql.c_str());
    const auto status = PQresultStatus(result);
    const std::string message = PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
    // A SELECT, as `drop_connections` sends, ends in PGRES_TUPLES_OK, a CREATE DATABASE in
    // PGRES_COMMAND_OK.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(sql + ": " + message);
}

std::string create_postgres_database(const std::string& cluster_url) {
    const std::string name = "hexbuster_test_" + unique_suffix();
    execute(cluster_url, "CREATE DATABASE " + name);
    // Swaps what follows the last slash, so a URL ending in /postgres now ends in
    // /hexbuster_test_4711_0_52344.
    return cluster_url.substr(0, cluster_url.rfind('/') + 1) + name;
}

}  // namespace

std::string backend_name(Backend backend) {
    return backend == Backend::sqlite ? "SQLite" : "PostgreSQL";
}

std::optional<TestDatabase> TestDatabase::create(Backend backend) {
    TestDatabase database;
    if (backend == Backend::postgresql) {
        const char* cluster = std::getenv("HEXBUSTER_TEST_POSTGRES_URL");
        if (!cluster || !*cluster) return std::nullopt;
        database.url_ = create_postgres_database(cluster);
        return database;
    }
    database.folder_ =
        std::filesystem::temp_directory_path() / ("hexbuster-test-" + unique_suffix());
    std::filesystem::create_directories(database.folder_);
    database.sqlite_file_ = database.folder_ / "hexbuster.sqlite";
    database.url_ = "sqlite:" + database.sqlite_file_.string();
    return database;
}

void TestDatabase::execute(const std::string& sql) const {
    if (sqlite_file_.empty()) {
        testing::execute(url_, sql);
        return;
    }
    sqlite3* connection = nullptr;
    sqlite3_open(sqlite_file_.c_str(), &connection);
    // Waits up to five seconds for a lock the server holds instead of failing at once.
    sqlite3_busy_timeout(connection, 5000);
    char* message = nullptr;
    const int result = sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &message);
    // The message stays null on success, and a std::string must not be built from null.
    const std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(connection);
    if (result != SQLITE_OK) throw std::runtime_error(sql + ": " + text);
}

void TestDatabase::drop_connections() const {
    testing::execute(url_,
                     "SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                     "WHERE datname = current_database() AND pid <> pg_backend_pid()");
}

TestDatabase::TestDatabase(TestDatabase&& other) noexcept
    : url_(std::move(other.url_)),
      folder_(std::move(other.folder_)),
      sqlite_file_(std::move(other.sqlite_file_)) {
    // A moved-from path has an unspecified value; cleared, it keeps the old object's destructor
    // from deleting the folder the new one owns.
    other.folder_.clear();
}

TestDatabase::~TestDatabase() {
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

}  // namespace hexbuster::testing
