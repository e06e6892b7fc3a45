#pragma once
// What the store needs of a database, which the SQLite and PostgreSQL adapters provide: run the
// named statements, hold transactions, lend connections. Everything a dialect spells its own way
// is here as a choice the adapter makes (how a transaction begins, how a row is locked); the
// statements and the rules over them are written once (statements.cpp, sql_store.cpp).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "storage/statements.hpp"

namespace hexbuster::storage {

// One value bound to a statement's $n. Text is borrowed: it must outlive the call.
class Parameter {
  public:
    // Implicit, so that a call reads `run(Statement::close_session, {token_hash})`.
    Parameter(std::int64_t number) : value_(number) {}
    Parameter(std::string_view text) : value_(text) {}
    Parameter(const std::string& text) : value_(std::string_view(text)) {}
    // A literal, and not any pointer: 0 is a number.
    template <std::size_t size>
    Parameter(const char (&text)[size]) : value_(std::string_view(text)) {}

    const std::int64_t* number() const { return std::get_if<std::int64_t>(&value_); }
    const std::string_view* text() const { return std::get_if<std::string_view>(&value_); }

  private:
    std::variant<std::int64_t, std::string_view> value_;
};

// What a statement answered, read in full: each cell as the database's text (NULL apart), and
// how many rows an insert, update or delete changed (0 for a query).
class Rows {
  public:
    using Row = std::vector<std::optional<std::string>>;

    Rows(std::vector<Row> rows, std::size_t changed) : rows_(std::move(rows)), changed_(changed) {}

    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    bool is_null(std::size_t row, std::size_t column) const;
    // Both throw StoreError for a NULL cell (and integer for one that is not a number): the
    // caller reads a column that can be NULL only after is_null.
    const std::string& text(std::size_t row, std::size_t column) const;
    std::int64_t integer(std::size_t row, std::size_t column) const;
    std::size_t changed() const { return changed_; }
    const std::vector<Row>& all() const { return rows_; }

  private:
    const std::string& cell(std::size_t row, std::size_t column) const;

    std::vector<Row> rows_;
    std::size_t changed_;
};

// How a transaction holds off the others; each dialect begins each kind its own way.
enum class Transaction {
    snapshot,   // several reads that must agree with each other; no writes
    write,      // reads and writes that no other writer may interleave with
    migration,  // a schema change: other servers starting on the same database wait for it
};

// One database session, used by one thread at a time (the Database's lease decides which).
class Connection {
  public:
    virtual ~Connection() = default;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Statements without parameters or results, possibly several: pragmas, the schema.
    virtual void execute(const char* sql) = 0;
    // Runs a statement of the table, prepared once per connection. Refuses text holding NUL
    // (RefusedText), which one database would cut short and the other keep.
    Rows run(Statement statement, std::span<const Parameter> parameters);
    Rows run(Statement statement, std::initializer_list<Parameter> parameters) {
        return run(statement, std::span(parameters.begin(), parameters.size()));
    }
    virtual void begin(Transaction kind) = 0;
    void commit() { execute("COMMIT"); }
    void rollback() { execute("ROLLBACK"); }

  protected:
    virtual Rows run_prepared(Statement statement, std::span<const Parameter> parameters) = 0;
};

// A connection borrowed for one call; handed back (unlocked, returned to its pool) when the
// lease ends.
class Lease {
  public:
    Lease(Connection& connection, std::function<void()> give_back)
        : connection_(connection), give_back_(std::move(give_back)) {}
    ~Lease() {
        if (give_back_) give_back_();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    Connection& operator*() const { return connection_; }
    Connection* operator->() const { return &connection_; }

  private:
    Connection& connection_;
    std::function<void()> give_back_;
};

// Opened (and its schema migrated) by the adapter's constructor; lends connections to any
// number of threads at once.
class Database {
  public:
    virtual ~Database() = default;
    // For statements and snapshots that only read.
    virtual Lease reader() = 0;
    // For anything that writes.
    virtual Lease writer() = 0;
};

}  // namespace hexbuster::storage
