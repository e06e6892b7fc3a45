#pragma once
// One owner for a sqlite3 handle and the statements it has prepared.

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace hexbuster::storage {

class SqliteConnection final : public Connection {
  public:
    explicit SqliteConnection(const std::string& path);

    void execute(const char* sql) override;
    // BEGIN for a snapshot (a WAL reader sees one moment until it ends), BEGIN IMMEDIATE for a
    // write or a migration (the database's write lock from the start, so another process
    // writing cannot make it fail half-way).
    void begin(Transaction kind) override;

  protected:
    // Prepared on first use, kept for the connection's lifetime.
    Rows run_prepared(Statement statement, std::span<const Parameter> parameters) override;

  private:
    sqlite3_stmt* prepared(Statement statement);

    struct CloseHandle {
        void operator()(sqlite3* handle) const;
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* statement) const;
    };
    std::unique_ptr<sqlite3, CloseHandle> handle_;
    std::vector<std::unique_ptr<sqlite3_stmt, FinalizeStatement>> statements_;
};

}  // namespace hexbuster::storage
