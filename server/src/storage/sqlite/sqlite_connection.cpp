/*
 * Runs the shared statements over one SQLite handle. A run borrows its cached statement, checks
 * the parameter count, binds each value by name, steps to the end and returns the rows as text
 * with the number of rows changed. A guard resets the statement on every exit, a throw included,
 * so the cache can hand it out again. The handle is opened without SQLite's own mutex, so two
 * threads must not use one connection at once.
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

// Leaves a statement ready for its next run, however this one ended.
struct ResetStatement {
    void operator()(sqlite3_stmt* statement) const {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

void bind(sqlite3_stmt* statement, const char* statement_name, std::size_t number,
          const Parameter& parameter) {
    // The SQL names its parameters $1, $2… (see statements.cpp): SQLite knows them by name.
    std::string name = std::to_string(number);
    name.insert(name.begin(), '$');
    // SQLite numbers named parameters by first appearance, so the number cannot serve as the
    // index: spend_run uses $1, $2, $3, $6, $4, $5, which puts $6 at index 4.
    const int index = sqlite3_bind_parameter_index(statement, name.c_str());
    if (index == 0)
        throw StoreError(std::string("sqlite: ").append(statement_name).append(" has no ") + name);
    int result = SQLITE_OK;
    if (const auto* integer = parameter.number()) {
        result = sqlite3_bind_int64(statement, index, *integer);
    } else {
        // A null pointer would bind NULL, so an empty text without storage is bound as "".
        const auto text = *parameter.text();
        // Bound without a copy: the text outlives the run, and the binding ends with it.
        result = sqlite3_bind_text(statement, index, text.data() ? text.data() : "",
                                   static_cast<int>(text.size()), SQLITE_STATIC);
    }
    check(sqlite3_db_handle(statement), result, statement_name);
}

}  // namespace

void SqliteConnection::CloseHandle::operator()(sqlite3* handle) const {
    sqlite3_close(handle);
}

// Runs before the handle closes, since statements_ is declared after handle_ and so destroyed
// first; sqlite3_close refuses while statements are unfinalised.
void SqliteConnection::FinalizeStatement::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqliteConnection::SqliteConnection(const std::string& path) : statements_(all_statements().size()) {
    sqlite3* raw = nullptr;
    const int result =
        sqlite3_open_v2(path.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before the check: a failed open can still return a handle, which holds the error text
    // and must be closed.
    handle_.reset(raw);
    if (result != SQLITE_OK) {
        throw StoreError("sqlite: cannot open " + path + ": " +
                         (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(result)));
    }
    // A safety net only: writes are serialised by the store, so waits are rare and short.
    sqlite3_busy_timeout(raw, 5000);
    // SQLite keeps this setting per connection, so each one turns it on for itself.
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

void SqliteConnection::begin(Transaction kind) {
    execute(kind == Transaction::snapshot ? "BEGIN" : "BEGIN IMMEDIATE");
}

sqlite3_stmt* SqliteConnection::prepared(Statement statement) {
    auto& slot = statements_.at(static_cast<std::size_t>(statement));
    if (!slot) {
        // No row locks to add (StatementText::locks_rows): BEGIN IMMEDIATE holds the database's.
        const auto& text = statement_text(statement);
        sqlite3_stmt* raw = nullptr;
        check(handle_.get(),
              sqlite3_prepare_v3(handle_.get(), text.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw,
                                 nullptr),
              text.name);
        // Stored only on success: a failed prepare throws and leaves the slot empty, so the next
        // call tries again.
        slot.reset(raw);
    }
    return slot.get();
}

Rows SqliteConnection::run_prepared(Statement statement, std::span<const Parameter> parameters) {
    const char* name = statement_text(statement).name;
    // Borrowed from the cache: this deleter resets the statement and does not finalise it.
    const std::unique_ptr<sqlite3_stmt, ResetStatement> running(prepared(statement));
    sqlite3_stmt* const raw = running.get();
    // A repeated name counts once: open_session writes $5 twice and still takes 6.
    if (sqlite3_bind_parameter_count(raw) != static_cast<int>(parameters.size()))
        throw StoreError(std::string("sqlite: ").append(name).append(" takes ") +
                         std::to_string(sqlite3_bind_parameter_count(raw)) + " parameters, not " +
                         std::to_string(parameters.size()));
    for (std::size_t i = 0; i < parameters.size(); ++i) bind(raw, name, i + 1, parameters[i]);
    std::vector<Rows::Row> rows;
    const int columns = sqlite3_column_count(raw);
    for (int result = sqlite3_step(raw); result != SQLITE_DONE; result = sqlite3_step(raw)) {
        if (result != SQLITE_ROW) fail(handle_.get(), name);
        auto& row = rows.emplace_back();
        row.reserve(static_cast<std::size_t>(columns));
        for (int column = 0; column < columns; ++column) {
            if (sqlite3_column_type(raw, column) == SQLITE_NULL) {
                row.emplace_back();
                continue;
            }
            // The text is asked for first because that may convert the value, and the byte count
            // is then the converted text's: integer 120 gives "120" and 3.
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(raw, column));
            row.emplace_back(
                std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(raw, column))));
        }
    }
    // sqlite3_changes keeps the last write's count, so a read-only statement reports 0 instead of
    // an earlier statement's number.
    const auto changed = sqlite3_stmt_readonly(raw) ? 0 : sqlite3_changes(handle_.get());
    return Rows(std::move(rows), static_cast<std::size_t>(changed));
}

}  // namespace hexbuster::storage
