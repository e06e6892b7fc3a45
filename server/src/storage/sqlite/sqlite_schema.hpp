/*
 * Gives access to the ordered steps that build SQLite's schema.
 */
#pragma once
#include "storage/schema_migration.hpp"

namespace hexbuster::storage {

Migrations sqlite_migrations();

}  // namespace hexbuster::storage
