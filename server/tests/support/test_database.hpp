#pragma once
// A fresh, empty database for one test: a SQLite file in a temporary folder, or a new database
// in the throwaway PostgreSQL cluster that `make test` starts (HEXBUSTER_TEST_POSTGRES_URL).

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace hexbuster::testing {

enum class Backend { sqlite, postgresql };

std::string backend_name(Backend backend);

// How GoogleTest shows a backend in test output.
inline void PrintTo(Backend backend, std::ostream* out) {
    *out << backend_name(backend);
}

class TestDatabase {
  public:
    // Nothing when the backend is not available here (PostgreSQL outside `make test`).
    static std::optional<TestDatabase> create(Backend backend);
    ~TestDatabase();
    TestDatabase(TestDatabase&& other) noexcept;
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;
    TestDatabase& operator=(TestDatabase&&) = delete;

    const std::string& url() const { return url_; }
    // PostgreSQL: ends every other connection to this database, as a server restart would.
    void drop_connections() const;
    // Runs the test's own SQL (no outside input) directly on the database, as an administrator
    // or an older version of the server would.
    void execute(const std::string& sql) const;
    // The SQLite file, for tests that read it directly; empty for PostgreSQL.
    const std::filesystem::path& sqlite_file() const { return sqlite_file_; }

  private:
    TestDatabase() = default;
    std::string url_;
    std::filesystem::path folder_;
    std::filesystem::path sqlite_file_;
};

// Why a backend is unavailable, for GTEST_SKIP.
inline constexpr const char* postgres_unavailable =
    "HEXBUSTER_TEST_POSTGRES_URL is not set; `make test` starts a PostgreSQL cluster and sets it";

}  // namespace hexbuster::testing
