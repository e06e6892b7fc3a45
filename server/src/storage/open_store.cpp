#include "storage/open_store.hpp"

#include <string>
#include <thread>

#include "storage/postgres/pg_store.hpp"
#include "storage/sqlite/sqlite_store.hpp"

namespace hexbuster::storage {

std::unique_ptr<Store> open_store(std::string_view database_url) {
    constexpr std::string_view sqlite_scheme = "sqlite:";
    if (database_url.starts_with(sqlite_scheme)) {
        const auto path = database_url.substr(sqlite_scheme.size());
        if (path.empty()) throw StoreError("database URL sqlite: names no file");
        return std::make_unique<SqliteStore>(std::string(path));
    }
    if (database_url.starts_with("postgresql://") || database_url.starts_with("postgres://")) {
        // Network threads plus hashing threads may each hold one connection at a time.
        const std::size_t connections = std::max(2U, std::thread::hardware_concurrency()) + 2;
        return std::make_unique<PgStore>(std::string(database_url), connections);
    }
    throw StoreError("unsupported database URL (expected sqlite:PATH or postgresql://...)");
}

}  // namespace hexbuster::storage
