#pragma once

#include <string_view>
#include <vector>

#include "base/db/database.hpp"

namespace qm::db {

// One numbered step of the schema. Numbers are global across the domains that
// bring their own steps, and a step once shipped never changes: a database
// remembers which numbers it has applied, not what they said.
struct Migration {
  int number;
  std::string_view name;
  std::vector<std::string_view> sql;  // statements, run in this order
};

// Brings the schema up to date: every step not yet recorded in
// schema_migrations runs in number order, each in its own transaction together
// with its record. Two steps with one number are a programming error.
void apply_migrations(Database& db, std::vector<Migration> migrations);

}  // namespace qm::db
