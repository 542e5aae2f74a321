#pragma once

#include "base/db/database.hpp"

namespace qm::db {

// Brings the schema up to date, one numbered step at a time, each recorded in
// schema_migrations in the same transaction as its statements.
void apply_migrations(Database& db);

// The newest schema version this build knows.
int latest_schema_version();

}  // namespace qm::db
