/*
 * Builds per-account JSON exports from the table catalogue: each table's column list, filter and
 * sort order come from the columns it actually has. table_exporter wraps table_rows for a fixed
 * list of tables into an Exporter's read function.
 */
#include "exports/exporters.hpp"

#include <algorithm>
#include <stdexcept>

namespace qm::exports {

namespace {

// Only lowercase letters, digits and underscores pass, because these names are pasted into SQL
// text rather than bound; an empty name fails.
bool plain_identifier(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

const db::Session::Table& find_table(db::Session& s, const std::string& name) {
  // Read from the catalogue once per transaction: a build asks for many tables.
  const std::string key = "exports.tables";
  // The catalogue is cached in the session's memo under one key; a table that is not found throws
  // instead of exporting nothing.
  auto it = s.memo.find(key);
  if (it == s.memo.end()) it = s.memo.emplace(key, s.tables()).first;
  const auto& tables = std::any_cast<const std::vector<db::Session::Table>&>(it->second);
  for (const auto& t : tables) {
    if (t.name == name) return t;
  }
  throw std::runtime_error("no table " + name + " to export");
}

}  // namespace

boost::json::array table_rows(db::Session& s, const std::string& table, const std::string& user) {
  const auto& info = find_table(s, table);
  std::vector<const db::Session::Column*> columns;
  std::string select;
  for (const auto& c : info.columns) {
    // user_id is dropped from every record, and a column with an unusual name is skipped rather
    // than quoted.
    if (c.name == "user_id" || !plain_identifier(c.name)) continue;
    if (!select.empty()) select += ", ";
    select += c.name;
    columns.push_back(&c);
  }
  // A table with an unsafe name or no exportable columns yields an empty array.
  if (!plain_identifier(table) || columns.empty()) return {};
  std::string sql = "SELECT " + select + " FROM " + table + " WHERE user_id = ?";
  if (info.has("deleted_at")) sql += " AND deleted_at IS NULL";
  // Stable for the reader: creation order where the table keeps it.
  if (info.has("created_at")) sql += " ORDER BY created_at";
  // Example: with both created_at and id the order is "ORDER BY created_at, id"; with only id it
  // is "ORDER BY id".
  if (info.has("id")) sql += info.has("created_at") ? ", id" : " ORDER BY id";
  boost::json::array out;
  for (const auto& row : s.query(sql, {user})) {
    boost::json::object record;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const auto& name = columns[i]->name;
      if (row.is_null(i)) {
        record[name] = nullptr;
      } else if (columns[i]->text) {
        record[name] = row.text(i);
      } else {
        record[name] = row.integer(i);
      }
    }
    out.push_back(std::move(record));
  }
  return out;
}

Exporter table_exporter(std::string file, std::vector<std::string> tables) {
  // A copy is kept for the lambda because tables itself is moved into the Exporter.
  auto names = tables;
  return {std::move(file), std::move(tables), [names](db::Session& s, const std::string& user) {
            boost::json::object out;
            for (const auto& t : names) out[t] = table_rows(s, t, user);
            return boost::json::value(std::move(out));
          }};
}

const std::vector<std::string>& never_exported() {
  static const std::vector<std::string> list = {
      "sessions",         "api_tokens",  "email_tokens",    "email_changes",
      "idempotency_keys", "export_jobs", "export_archives",
  };
  return list;
}

}  // namespace qm::exports
