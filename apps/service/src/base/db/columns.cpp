/*
 * Turns a table's columns into its SQL select list, and a row read with that list into a JSON
 * record, pairing column i with row value i.
 */
#include "base/db/columns.hpp"

namespace qm::db {

namespace json = boost::json;

std::string select_list(std::span<const Column> columns) {
  std::string out;
  for (const auto& c : columns) {
    if (!out.empty()) out += ", ";
    out += c.name;
  }
  return out;
}

json::object record(const Row& row, std::span<const Column> columns) {
  json::object out;
  out.reserve(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto& c = columns[i];
    if (row.is_null(i)) {
      out.emplace(c.name, nullptr);
      continue;
    }
    switch (c.type) {
      case Type::text:
        out.emplace(c.name, row.text(i));
        break;
      case Type::integer:
        out.emplace(c.name, row.integer(i));
        break;
      case Type::json: {
        boost::system::error_code ec;
        auto value = json::parse(row.text(i), ec);
        // Unparseable JSON text reads as an empty object rather than failing the record.
        out.emplace(c.name, ec ? json::value(json::object{}) : std::move(value));
        break;
      }
    }
  }
  return out;
}

}  // namespace qm::db
