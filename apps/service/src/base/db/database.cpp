/*
 * Implements Row's typed readers, the schema listing for sessions, and open_database, which picks
 * SQLite or PostgreSQL from the URL and migrates the database before returning it.
 */
#include "base/db/database.hpp"

#include <cctype>

#include "base/db/migrations.hpp"
#include "base/db/postgres_database.hpp"
#include "base/db/sqlite_database.hpp"

namespace qm::db {

// Integers and doubles print as decimal text; any other kind reads as empty.
std::string Row::text(std::size_t i) const {
  const auto& v = values_.at(i);
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
  if (auto* d = std::get_if<double>(&v)) return std::to_string(*d);
  return {};
}

std::optional<std::string> Row::optional_text(std::size_t i) const {
  if (is_null(i)) return std::nullopt;
  return text(i);
}

// A double is truncated toward zero, 2.9 giving 2; text goes through std::stoll, which throws for
// non-numeric text; any other kind gives 0.
std::int64_t Row::integer(std::size_t i) const {
  const auto& v = values_.at(i);
  if (auto* n = std::get_if<std::int64_t>(&v)) return *n;
  if (auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  if (auto* s = std::get_if<std::string>(&v)) return std::stoll(*s);
  return 0;
}

std::optional<std::int64_t> Row::optional_integer(std::size_t i) const {
  if (is_null(i)) return std::nullopt;
  return integer(i);
}

bool Session::Table::has(std::string_view column) const {
  for (const auto& c : columns) {
    if (c.name == column) return true;
  }
  return false;
}

// Groups consecutive rows by table name, so catalogue_sql must return each table's rows together.
// A column is text when its upper-cased type contains TEXT or CHAR, as varchar(20) does.
std::vector<Session::Table> Session::tables() {
  std::vector<Table> out;
  for (const auto& row : query(catalogue_sql(), {})) {
    const auto name = row.text(0);
    if (out.empty() || out.back().name != name) out.push_back({name, {}});
    auto type = row.text(2);
    for (auto& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool text =
        type.find("TEXT") != std::string::npos || type.find("CHAR") != std::string::npos;
    out.back().columns.push_back({row.text(1), text});
  }
  return out;
}

std::unique_ptr<Database> open_database(const std::string& url, const std::string& data_dir,
                                        const std::vector<Migration>& migrations) {
  std::unique_ptr<Database> db;
  if (url.empty()) {
    db = std::make_unique<SqliteDatabase>(data_dir + "/quillmoor.db");
  } else if (url.rfind("sqlite://", 0) == 0) {
    const auto path = url.substr(std::string("sqlite://").size());
    if (path.empty()) throw std::runtime_error("the database URL names no file");
    db = std::make_unique<SqliteDatabase>(path);
  } else if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
    try {
      db = std::make_unique<PostgresDatabase>(url);
    } catch (const DatabaseError& e) {
      // Keeps the error kind but shows the redacted URL.
      throw DatabaseError(e.kind(), redact_url(url) + ": " + e.what());
    }
  } else {
    // The URL itself stays out of the message: it may carry a password.
    throw std::runtime_error(
        "unsupported database URL (use sqlite:///path/file.db or postgresql://...)");
  }
  // A failing migration throws, and the unique_ptr then destroys the database.
  apply_migrations(*db, migrations);
  return db;
}

}  // namespace qm::db
