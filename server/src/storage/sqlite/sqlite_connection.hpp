#pragma once
// One owner for a sqlite3 handle and its prepared statements. A connection is used by one
// thread at a time; the store decides which.

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hexbuster::storage {

// A prepared statement borrowed from the connection's cache for one execution: binds
// parameters, steps through rows and resets itself when the scope ends.
class SqliteQuery {
  public:
    explicit SqliteQuery(sqlite3_stmt* statement);
    ~SqliteQuery();
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;

    SqliteQuery& bind(int index, std::string_view text);
    SqliteQuery& bind(int index, std::int64_t number);
    // True while a row is available.
    bool step();
    std::int64_t integer(int column) const;
    std::string text(int column) const;
    bool is_null(int column) const;

  private:
    sqlite3_stmt* statement_;
};

class SqliteConnection {
  public:
    explicit SqliteConnection(const std::string& path);
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs statements without parameters or results (pragmas, schema).
    void execute(const char* sql);
    // Prepared once per connection, kept for its lifetime.
    SqliteQuery query(const char* sql);
    // Rows changed by the last insert, update or delete.
    int changes() const;

  private:
    struct CloseHandle {
        void operator()(sqlite3* handle) const;
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* statement) const;
    };
    std::unique_ptr<sqlite3, CloseHandle> handle_;
    std::map<const char*, std::unique_ptr<sqlite3_stmt, FinalizeStatement>> statements_;
};

}  // namespace hexbuster::storage
