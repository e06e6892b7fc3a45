#pragma once
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "storage/database.hpp"
#include "storage/postgres/pg_connection.hpp"
#include "storage/store.hpp"

namespace hexbuster::storage {

// PostgreSQL through libpq, for installations that outgrow one machine's SQLite file: a small
// pool of connections, each with every statement prepared, one lent per call (readers and
// writers alike: the server orders them).
class PgDatabase final : public Database {
  public:
    // Creates or migrates the schema (pg_schema.cpp) on a connection of its own, then opens
    // `connections` pooled ones.
    PgDatabase(std::string url, std::size_t connections, const UsernameKeyFunction& username_key);

    Lease reader() override { return lease(); }
    Lease writer() override { return lease(); }

  private:
    Lease lease();
    std::unique_ptr<PgConnection> connect() const;
    void give_back(std::size_t slot);

    std::string url_;
    // Fixed in size after construction; a slot is touched only by whoever holds its lease.
    std::vector<std::unique_ptr<PgConnection>> pool_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::size_t> idle_;  // slots of pool_
};

}  // namespace hexbuster::storage
