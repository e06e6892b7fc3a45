#include "storage/schema_migration.hpp"

#include <cstdint>
#include <optional>
#include <string>

#include "clock/utc_clock.hpp"
#include "storage/transaction.hpp"

namespace hexbuster::storage {
namespace {

// Gives every account without a key its key, oldest first; an account whose key is already
// held is recorded as a collision instead (and never deleted).
void assign_missing_keys(Connection& connection, const UsernameKeyFunction& username_key) {
    const auto missing = connection.run(Statement::missing_keys, {});
    for (std::size_t row = 0; row < missing.size(); ++row) {
        const auto id = missing.integer(row, 0);
        const auto key = username_key(missing.text(row, 1));
        const auto holder = connection.run(Statement::key_holder, {key});
        if (holder.empty()) {
            connection.run(Statement::assign_key, {key, id});
        } else {
            connection.run(Statement::record_collision, {id, holder.integer(0, 0)});
        }
    }
}

}  // namespace

void migrate(Connection& connection, Migrations migrations,
             const UsernameKeyFunction& username_key) {
    in_transaction(connection, Transaction::migration, [&] {
        connection.execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        auto version =
            static_cast<std::size_t>(connection.run(Statement::schema_version, {}).integer(0, 0));
        for (; version < migrations.size(); ++version) {
            connection.execute(migrations[version]);
            connection.run(Statement::set_schema_version, {static_cast<std::int64_t>(version + 1)});
        }
        assign_missing_keys(connection, username_key);
        // The server's clock, which judges sessions and tickets while it runs.
        const std::int64_t now = clock::unix_seconds();
        connection.run(Statement::purge_expired_sessions, {now});
        connection.run(Statement::purge_expired_runs, {now});
    });
}

}  // namespace hexbuster::storage
