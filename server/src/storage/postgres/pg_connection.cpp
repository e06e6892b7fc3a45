/*
 * Wraps a libpq connection and its results. execute, prepare and run send their raw results
 * through checked, which turns a failure into StoreUnavailable when the connection is gone and
 * StoreError otherwise. A statement must be prepared on this same connection before run can name
 * it.
 */
#include "storage/postgres/pg_connection.hpp"

#include <poll.h>

#include <cstdlib>

#include "storage/store.hpp"

namespace hexbuster::storage {

PgResult::PgResult(PGresult* result) : result_(result) {}

int PgResult::rows() const {
    return PQntuples(result_.get());
}

// SQL NULL reads as an empty string here and as 0 in integer(); is_null tells them apart.
std::string PgResult::text(int row, int column) const {
    return std::string(PQgetvalue(result_.get(), row, column),
                       static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
}

long long PgResult::integer(int row, int column) const {
    return std::strtoll(PQgetvalue(result_.get(), row, column), nullptr, 10);
}

bool PgResult::is_null(int row, int column) const {
    return PQgetisnull(result_.get(), row, column) == 1;
}

int PgResult::changed_rows() const {
    // libpq gives the count as text, empty for commands without one, which atoi reads as 0.
    return std::atoi(PQcmdTuples(result_.get()));
}

PgConnection::PgConnection(const std::string& url) : connection_(PQconnectdb(url.c_str())) {
    // libpq returns an object even when connecting fails, so the status needs its own test; a null
    // pointer means it could not allocate one.
    if (!connection_ || PQstatus(connection_.get()) != CONNECTION_OK) {
        throw StoreUnavailable(std::string("postgresql: cannot connect: ") +
                               (connection_ ? PQerrorMessage(connection_.get()) : "out of memory"));
    }
    execute("SET client_min_messages = warning");
}

PgResult PgConnection::checked(PGresult* raw, std::string_view what) {
    PgResult result(raw);
    const auto status = PQresultStatus(raw);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // A null raw has the status of a fatal error but carries no message, so the text comes
        // from the connection.
        std::string message = raw ? PQresultErrorMessage(raw) : PQerrorMessage(connection_.get());
        while (!message.empty() && message.back() == '\n') message.pop_back();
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
        // The zero timeout keeps this from waiting. Nothing to read is the healthy case and leaves
        // the decision to the status below.
        if (poll(&readable, 1, 0) <= 0) break;
        if (PQconsumeInput(connection_.get()) != 1) return false;
    }
    return PQstatus(connection_.get()) == CONNECTION_OK;
}

void PgConnection::execute(const char* sql) {
    checked(PQexec(connection_.get(), sql), "execute");
}

void PgConnection::prepare(const char* name, const char* sql) {
    // No parameter types are given, so the server infers them from the SQL.
    checked(PQprepare(connection_.get(), name, sql, 0, nullptr), name);
}

PgResult PgConnection::run(const char* name, const std::vector<std::string>& parameters) {
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const auto& parameter : parameters) {
        // libpq would cut the text short at a NUL (SQLite would keep it): refuse it alike.
        if (parameter.find('\0') != std::string::npos)
            throw RefusedText("text must not contain NUL characters");
        // Points into the caller's string, which outlives the blocking call below. No entry is
        // ever null, so run cannot pass SQL NULL.
        values.push_back(parameter.c_str());
    }
    // Null lengths and formats mark the parameters as NUL-terminated text, and the final 0 asks
    // for text results, which integer() relies on to parse digits.
    return checked(PQexecPrepared(connection_.get(), name, static_cast<int>(values.size()),
                                  values.data(), nullptr, nullptr, 0),
                   name);
}

}  // namespace hexbuster::storage
