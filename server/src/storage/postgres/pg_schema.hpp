/*
 * Hands out PostgreSQL's schema migrations, oldest first, for migrate to apply.
 */
#pragma once
#include "storage/schema_migration.hpp"

namespace hexbuster::storage {

Migrations pg_migrations();

}  // namespace hexbuster::storage
