/*
 * Migrates the schema on the writer connection before any lease exists, then lends connections:
 * the writer under a lock its lease releases, readers from a map keyed by thread.
 */
#include "storage/sqlite/sqlite_database.hpp"

#include <utility>

#include "storage/schema_migration.hpp"
#include "storage/sqlite/sqlite_schema.hpp"

namespace hexbuster::storage {

SqliteDatabase::SqliteDatabase(std::string path, const UsernameKeyFunction& username_key)
    : path_(std::move(path)), writer_(path_) {
    writer_.execute("PRAGMA journal_mode = WAL");
    writer_.execute("PRAGMA synchronous = NORMAL");
    migrate(writer_, sqlite_migrations(), username_key);
}

Lease SqliteDatabase::reader() {
    const std::lock_guard lock(readers_mutex_);
    // The lock covers the map only. Connections sit behind pointers, so another thread's insertion
    // does not move this one.
    auto& connection = readers_[std::this_thread::get_id()];
    if (!connection) {
        connection = std::make_unique<SqliteConnection>(path_);
        connection->execute("PRAGMA query_only = ON");
    }
    // Only this thread uses it: nothing to hand back.
    return Lease(*connection, nullptr);
}

Lease SqliteDatabase::writer() {
    writer_mutex_.lock();
    return Lease(writer_, [this] { writer_mutex_.unlock(); });
}

}  // namespace hexbuster::storage
