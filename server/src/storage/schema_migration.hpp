#pragma once
// Brings a database's schema to the newest version, for either dialect: the schema text differs
// (types, triggers), the steps around it do not.

#include <span>

#include "storage/database.hpp"
#include "storage/store.hpp"

namespace hexbuster::storage {

// Each entry moves the schema one version up; entries are never edited once released.
using Migrations = std::span<const char* const>;

// In one migration transaction on `connection`: applies the versions the database lacks (its
// schema_version table tells which), gives accounts created before keys existed their key from
// `username_key`, and drops the sessions and runs that expired while no server ran.
void migrate(Connection& connection, Migrations migrations,
             const UsernameKeyFunction& username_key);

}  // namespace hexbuster::storage
