#pragma once

#include <map>
#include <memory>
#include <string>

#include "base/db/database.hpp"
#include "support/service_process.hpp"

namespace qm::test {

// The running service's database, opened beside it by the test.
std::unique_ptr<db::Database> open_service_database(const ServiceProcess& service);

// Writes one row for `user` into every table that has an account column,
// as the schema stands (so a table added later is covered without a line
// here). Every text value names the table, the column, `tag` and `email`;
// ids read "id-<tag>", so rows can be found again and told apart by account.
void fill_every_table(db::Database& db, const std::string& user, const std::string& tag,
                      const std::string& email);

// Rows of `user` per table with an account column.
std::map<std::string, std::int64_t> rows_per_table(db::Database& db, const std::string& user);

// The signed-in caller's account id (GET /me).
std::string account_id(HttpClient& client, const std::map<std::string, std::string>& headers = {});

}  // namespace qm::test
