/*
 * Picks the storage backend from the prefix of the database URL. open_store builds a SqlStore over
 * the SQLite or PostgreSQL adapter and throws StoreError for other URLs. open_change_feed chooses
 * between listening to PostgreSQL and polling an already opened store, so the store comes first.
 */
#include "storage/open_store.hpp"

#include <string>

#include "storage/moderation_poll.hpp"
#include "storage/postgres/pg_change_feed.hpp"
#include "storage/postgres/pg_database.hpp"
#include "storage/sql_store.hpp"
#include "storage/sqlite/sqlite_database.hpp"

namespace hexbuster::storage {

namespace {

bool is_postgresql(std::string_view database_url) {
    return database_url.starts_with("postgresql://") || database_url.starts_with("postgres://");
}

}  // namespace

std::unique_ptr<Store> open_store(std::string_view database_url, std::size_t connections,
                                  const UsernameKeyFunction& username_key) {
    constexpr std::string_view sqlite_scheme = "sqlite:";
    if (database_url.starts_with(sqlite_scheme)) {
        // What follows the scheme is the path as written: "sqlite:data/a.db" opens "data/a.db".
        // The connection count plays no part for SQLite.
        const auto path = database_url.substr(sqlite_scheme.size());
        if (path.empty()) throw StoreError("database URL sqlite: names no file");
        return std::make_unique<SqlStore>(
            std::make_unique<SqliteDatabase>(std::string(path), username_key));
    }
    if (is_postgresql(database_url)) {
        return std::make_unique<SqlStore>(
            std::make_unique<PgDatabase>(std::string(database_url), connections, username_key));
    }
    throw StoreError("unsupported database URL (expected sqlite:PATH or postgresql://...)");
}

std::unique_ptr<ChangeFeed> open_change_feed(std::string_view database_url, Store& store,
                                             ChangeListener listener) {
    // The poll keeps a reference to `store`, which must therefore outlive the feed; the PostgreSQL
    // feed works from the URL alone.
    if (!is_postgresql(database_url))
        return std::make_unique<ModerationPoll>(store, std::move(listener));
    return std::make_unique<PgChangeFeed>(std::string(database_url), std::move(listener));
}

}  // namespace hexbuster::storage
