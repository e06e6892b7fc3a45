#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "storage/database.hpp"
#include "storage/sqlite/sqlite_connection.hpp"
#include "storage/store.hpp"

namespace hexbuster::storage {

// SQLite in WAL mode with synchronous=NORMAL: a commit survives the process being killed.
// One writer connection behind a lock (competing writers inside SQLite wait on each other far
// longer), and one read-only connection per thread, which WAL lets read while the writer writes.
class SqliteDatabase final : public Database {
  public:
    // Creates or migrates the schema (sqlite_schema.cpp).
    SqliteDatabase(std::string path, const UsernameKeyFunction& username_key);

    Lease reader() override;
    Lease writer() override;

  private:
    std::string path_;
    std::mutex writer_mutex_;
    SqliteConnection writer_;
    std::mutex readers_mutex_;
    std::unordered_map<std::thread::id, std::unique_ptr<SqliteConnection>> readers_;
};

}  // namespace hexbuster::storage
