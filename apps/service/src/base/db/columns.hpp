#pragma once

#include <boost/json.hpp>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/db/database.hpp"

namespace qm::db {

// How a column's value reads into a record.
enum class Type {
  text,
  integer,
  json,  // JSON kept as text; a value that no longer parses reads as {}
};

// One column of a record table. A table declares its columns once, in the
// order its reads select them and its records show them.
struct Column {
  std::string_view name;
  Type type = Type::text;
  bool nullable = false;
};

// The select list of `columns`: "id, name, ...".
std::string select_list(std::span<const Column> columns);

// A row read with select_list(columns) as the record the API answers:
// every column under its name, a null as null.
boost::json::object record(const Row& row, std::span<const Column> columns);

// Where `name` stands in `columns`; in a constant expression a name the
// table lacks does not compile.
constexpr std::size_t index_of(std::span<const Column> columns, std::string_view name) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name == name) return i;
  }
  throw std::logic_error("no such column");
}

}  // namespace qm::db
