#pragma once

#include <boost/json.hpp>
#include <functional>
#include <string>
#include <vector>

#include "base/db/database.hpp"

namespace qm::exports {

// What one domain puts into a person's data export: one JSON file, read from
// the tables it names (every row of the account in each of them).
struct Exporter {
  std::string file;                 // "todo" gives todo.json
  std::vector<std::string> tables;  // the tables whose rows the file carries
  std::function<boost::json::value(db::Session&, const std::string& user)> read;
};

// The exporters the domains registered in their install functions.
class Exporters {
 public:
  void add(Exporter exporter) { list_.push_back(std::move(exporter)); }
  const std::vector<Exporter>& all() const { return list_; }

 private:
  std::vector<Exporter> list_;
};

// An exporter that writes, for each table, `{"<table>": [row, ...]}` with
// every column but the account column, oldest rows first. Deleted rows
// (tombstones) are left out: they are no longer the person's data.
Exporter table_exporter(std::string file, std::vector<std::string> tables);

// Every row of `table` that belongs to `user`, as JSON objects by column name.
boost::json::array table_rows(db::Session& s, const std::string& table, const std::string& user);

// The tables with an account column that no file ever carries: secrets and
// bookkeeping of the service, not the person's data.
const std::vector<std::string>& never_exported();

}  // namespace qm::exports
