/*
 * Lends a fixed set of connections, each to one holder at a time, by slot number. The schema is
 * migrated before the pool opens, because preparing the statements needs its tables. A lease waits
 * for an idle slot, and its callback puts the slot back.
 */
#include "storage/postgres/pg_database.hpp"

#include <utility>

#include "storage/postgres/pg_schema.hpp"
#include "storage/schema_migration.hpp"

namespace hexbuster::storage {

PgDatabase::PgDatabase(std::string url, std::size_t connections,
                       const UsernameKeyFunction& username_key)
    : url_(std::move(url)) {
    {
        PgConnection migrating(url_);
        migrate(migrating, pg_migrations(), username_key);
    }
    pool_.reserve(connections);
    idle_.reserve(connections);
    for (std::size_t slot = 0; slot < connections; ++slot) {
        pool_.push_back(connect());
        idle_.push_back(slot);
    }
}

std::unique_ptr<PgConnection> PgDatabase::connect() const {
    auto connection = std::make_unique<PgConnection>(url_);
    connection->prepare_all();
    return connection;
}

Lease PgDatabase::lease() {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [this] { return !idle_.empty(); });
    // From here the slot is this caller's alone, so checking and reconnecting need no mutex.
    const std::size_t slot = idle_.back();
    idle_.pop_back();
    lock.unlock();
    auto& connection = pool_[slot];
    // A connection the server dropped (a restart, an administrator) is replaced before use.
    if (!connection->usable()) {
        try {
            connection = connect();
        } catch (...) {
            // Otherwise a failed reconnect would lose the slot for good; the old connection stays
            // in it and is checked again next time.
            give_back(slot);
            throw;
        }
    }
    return Lease(*connection, [this, slot] { give_back(slot); });
}

void PgDatabase::give_back(std::size_t slot) {
    {
        const std::lock_guard lock(mutex_);
        idle_.push_back(slot);
    }
    returned_.notify_one();
}

}  // namespace hexbuster::storage
