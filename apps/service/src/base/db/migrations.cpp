#include "base/db/migrations.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "base/util/clock.hpp"

namespace qm::db {

void apply_migrations(Database& db, std::vector<Migration> migrations) {
  std::sort(migrations.begin(), migrations.end(),
            [](const Migration& a, const Migration& b) { return a.number < b.number; });
  for (std::size_t i = 0; i < migrations.size(); ++i) {
    if (migrations[i].number <= 0 || (i > 0 && migrations[i].number == migrations[i - 1].number)) {
      throw std::logic_error("schema step " + std::to_string(migrations[i].number) +
                             " is numbered twice or not above zero");
    }
  }
  // Several processes may start on one database at once: each step runs
  // under one lock, so the second finds it recorded and skips it.
  db.write([](Session& s) {
    s.lock_transaction("schema_migrations");
    s.execute(s.schema_sql("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY "
                           "KEY, name TEXT NOT NULL, applied_at TEXT NOT NULL)"),
              {});
  });
  for (const auto& m : migrations) {
    db.write([&](Session& s) {
      s.lock_transaction("schema_migrations");
      if (s.query_one("SELECT 1 FROM schema_migrations WHERE version = ?",
                      {std::int64_t{m.number}})) {
        return;
      }
      for (const auto sql : m.sql) s.execute(s.schema_sql(sql), {});
      s.execute("INSERT INTO schema_migrations (version, name, applied_at) VALUES (?, ?, ?)",
                {std::int64_t{m.number}, std::string(m.name), util::format_utc(util::now())});
    });
  }
}

}  // namespace qm::db
