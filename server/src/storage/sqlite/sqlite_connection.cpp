/*
 * Wraps the SQLite C interface so that failures become exceptions and handles are released by
 * their owners. SqliteConnection opens the database and caches compiled statements; query lends
 * one out as a SqliteQuery, which is bound, stepped and read, then reset on destruction.
 * Statements share the connection's handle, and error texts are read from it.
 */
#include "storage/sqlite/sqlite_connection.hpp"

#include "storage/store.hpp"

namespace hexbuster::storage {
namespace {

[[noreturn]] void fail(sqlite3* handle, std::string_view what) {
    throw StoreError(
        std::string("sqlite: ").append(what).append(": ").append(sqlite3_errmsg(handle)));
}

void check(sqlite3* handle, int result, std::string_view what) {
    if (result != SQLITE_OK) fail(handle, what);
}

}  // namespace

SqliteQuery::SqliteQuery(sqlite3_stmt* statement) : statement_(statement) {}

// An unreset statement could keep its read transaction open. Clearing the bindings keeps old
// values out of the next use.
SqliteQuery::~SqliteQuery() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

SqliteQuery& SqliteQuery::bind(int index, std::string_view text) {
    if (text.find('\0') != std::string_view::npos)
        throw RefusedText("text must not contain NUL characters");
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may end before step()
    // runs.
    check(sqlite3_db_handle(statement_),
          sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT),
          "bind");
    return *this;
}

SqliteQuery& SqliteQuery::bind(int index, std::int64_t number) {
    check(sqlite3_db_handle(statement_), sqlite3_bind_int64(statement_, index, number), "bind");
    return *this;
}

// Column readers are valid only after this has returned true.
bool SqliteQuery::step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    fail(sqlite3_db_handle(statement_), sqlite3_sql(statement_));
}

std::int64_t SqliteQuery::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string SqliteQuery::text(int column) const {
    // The text is fetched before its length, because sqlite3_column_bytes reports the size of the
    // converted form. NULL becomes an empty string; is_null tells them apart.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return bytes ? std::string(bytes,
                               static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                 : std::string();
}

bool SqliteQuery::is_null(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

void SqliteConnection::CloseHandle::operator()(sqlite3* handle) const {
    sqlite3_close(handle);
}

void SqliteConnection::FinalizeStatement::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqliteConnection::SqliteConnection(const std::string& path) {
    sqlite3* raw = nullptr;
    const int result =
        sqlite3_open_v2(path.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually supplies a handle even when opening fails, so it is owned before the check
    // and closed if this throws.
    handle_.reset(raw);
    if (result != SQLITE_OK) {
        throw StoreError("sqlite: cannot open " + path + ": " +
                         (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(result)));
    }
    // A safety net only: writes are serialised by the store, so waits are rare and short.
    sqlite3_busy_timeout(raw, 5000);
    // SQLite leaves foreign keys unenforced by default, and the setting applies per connection.
    execute("PRAGMA foreign_keys = ON");
}

void SqliteConnection::execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(handle_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw StoreError(std::string("sqlite: ").append(text));
    }
}

// The cache is keyed by the pointer, not the text, so pass string literals. Two live queries for
// the same pointer would share one statement and disturb each other.
SqliteQuery SqliteConnection::query(const char* sql) {
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
        sqlite3_stmt* statement = nullptr;
        check(handle_.get(),
              sqlite3_prepare_v3(handle_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement,
                                 nullptr),
              "prepare");
        found = statements_.emplace(sql, statement).first;
    }
    return SqliteQuery(found->second.get());
}

// Read this straight after the write, before another one replaces the count.
int SqliteConnection::changes() const {
    return sqlite3_changes(handle_.get());
}

}  // namespace hexbuster::storage
