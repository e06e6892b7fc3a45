/*
 * Runs the store's statements over one libpq connection and turns each answer into Rows. Results
 * pass through checked, which takes ownership of the PGresult and throws on failure, before
 * anything reads them. Statements are prepared once per connection, either ahead of time by
 * prepare_all or on first use by run_prepared, and prepared_ remembers which ones this connection
 * has. There is no lock here, so one thread at a time may use the connection.
 */
#include "storage/postgres/pg_connection.hpp"

#include <poll.h>

#include <cstdlib>

#include "storage/store.hpp"

namespace hexbuster::storage {

PgConnection::PgConnection(const std::string& url)
    : connection_(PQconnectdb(url.c_str())), prepared_(all_statements().size(), false) {
    // libpq returns null only when it cannot allocate the connection; any other failure gives an
    // object that carries the error message. The member already owns it, so throwing here still
    // closes it.
    if (!connection_ || PQstatus(connection_.get()) != CONNECTION_OK) {
        throw StoreUnavailable(std::string("postgresql: cannot connect: ") +
                               (connection_ ? PQerrorMessage(connection_.get()) : "out of memory"));
    }
    execute("SET client_min_messages = warning");
}

PgConnection::Result PgConnection::checked(PGresult* raw, std::string_view what) {
    Result result(raw);
    const auto status = PQresultStatus(raw);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // A null result counts as a fatal error, and its reason is then found on the connection
        // instead.
        std::string message = raw ? PQresultErrorMessage(raw) : PQerrorMessage(connection_.get());
        while (!message.empty() && message.back() == '\n') message.pop_back();
        // A lost connection is told apart from a statement that failed on a working one, so
        // callers can treat the two differently.
        if (PQstatus(connection_.get()) == CONNECTION_BAD)
            throw StoreUnavailable(
                std::string("postgresql: ").append(what).append(": ").append(message));
        throw StoreError(std::string("postgresql: ").append(what).append(": ").append(message));
    }
    return result;
}

bool PgConnection::usable() {
    // An idle pooled connection has nothing to read: anything readable is the server's goodbye
    // (an error message, then the end of the stream), which may take more than one read.
    for (int reads = 0; reads < 4 && PQstatus(connection_.get()) == CONNECTION_OK; ++reads) {
        pollfd readable{PQsocket(connection_.get()), POLLIN, 0};
        // A timeout of 0 makes poll answer at once, so a healthy idle connection costs no waiting.
        if (poll(&readable, 1, 0) <= 0) break;
        if (PQconsumeInput(connection_.get()) != 1) return false;
    }
    return PQstatus(connection_.get()) == CONNECTION_OK;
}

void PgConnection::execute(const char* sql) {
    checked(PQexec(connection_.get(), sql), "execute");
}

void PgConnection::begin(Transaction kind) {
    switch (kind) {
        case Transaction::snapshot:
            execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
            return;
        case Transaction::write:
            execute("BEGIN");
            return;
        case Transaction::migration:
            execute("BEGIN");
            // The lock belongs to the transaction, so it has to follow BEGIN, and commit or
            // rollback releases it.
            execute("SELECT pg_advisory_xact_lock(7340611)");
            return;
    }
}

void PgConnection::prepare(Statement statement) {
    const auto& text = statement_text(statement);
    std::string sql = text.sql;
    if (text.locks_rows) sql += " FOR UPDATE";
    checked(PQprepare(connection_.get(), text.name, sql.c_str(), 0, nullptr), text.name);
    // Reached only when the server accepted the statement; after a failure the next use tries
    // again.
    prepared_[static_cast<std::size_t>(statement)] = true;
}

void PgConnection::prepare_all() {
    for (const auto& text : all_statements()) {
        if (!prepared_[static_cast<std::size_t>(text.statement)]) prepare(text.statement);
    }
}

Rows PgConnection::run_prepared(Statement statement, std::span<const Parameter> parameters) {
    if (!prepared_.at(static_cast<std::size_t>(statement))) prepare(statement);
    // In libpq's text format: numbers in decimal, text as it is (NUL-terminated, so copied).
    std::vector<std::string> values;
    values.reserve(parameters.size());
    for (const auto& parameter : parameters) {
        if (const auto* number = parameter.number()) {
            values.push_back(std::to_string(*number));
        } else {
            values.emplace_back(*parameter.text());
        }
    }
    // The pointers are taken once values is complete, because adding a string could move the
    // earlier ones.
    std::vector<const char*> pointers;
    pointers.reserve(values.size());
    for (const auto& value : values) pointers.push_back(value.c_str());
    const char* name = statement_text(statement).name;
    const auto result =
        checked(PQexecPrepared(connection_.get(), name, static_cast<int>(pointers.size()),
                               pointers.data(), nullptr, nullptr, 0),
                name);
    const int row_count = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    std::vector<Rows::Row> rows(static_cast<std::size_t>(row_count));
    for (int row = 0; row < row_count; ++row) {
        auto& cells = rows[static_cast<std::size_t>(row)];
        cells.reserve(static_cast<std::size_t>(columns));
        for (int column = 0; column < columns; ++column) {
            if (PQgetisnull(result.get(), row, column)) {
                // PQgetvalue gives an empty string for NULL too, so NULL gets a cell of its own
                // kind.
                cells.emplace_back();
            } else {
                cells.emplace_back(
                    std::string(PQgetvalue(result.get(), row, column),
                                static_cast<std::size_t>(PQgetlength(result.get(), row, column))));
            }
        }
    }
    // PostgreSQL counts the rows a SELECT answered as well; SQLite does not.
    const bool changes = !std::string_view(PQcmdStatus(result.get())).starts_with("SELECT");
    // PQcmdTuples is the count as text: an update of three rows gives "3", and a command without a
    // count gives an empty text, read as 0.
    return Rows(std::move(rows),
                changes ? std::strtoull(PQcmdTuples(result.get()), nullptr, 10) : 0);
}

}  // namespace hexbuster::storage
