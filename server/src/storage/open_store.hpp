#pragma once
#include <memory>
#include <string_view>

#include "storage/change_feed.hpp"
#include "storage/store.hpp"

namespace hexbuster::storage {

// "sqlite:PATH" or "postgresql://…" (also "postgres://…"); creates or migrates the schema.
// Throws StoreError with a clear message for anything else or when the database cannot be opened.
// `connections`: at most this many at once (PostgreSQL's pool); `username_key`: see migrate
// (schema_migration.hpp).
std::unique_ptr<Store> open_store(std::string_view database_url, std::size_t connections,
                                  const UsernameKeyFunction& username_key);

// The changes other servers make to the database at `database_url` (PostgreSQL); for a database
// only this process serves (SQLite), the moderator's tool's actions, read from `store`.
std::unique_ptr<ChangeFeed> open_change_feed(std::string_view database_url, Store& store,
                                             ChangeListener listener);

}  // namespace hexbuster::storage
