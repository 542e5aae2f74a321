/*
 * Opens the running service's database from the test side, seeds one account's rows into every
 * table that has a user_id column, and counts them back so a test can compare before and after.
 * fill_every_table does all its inserts inside one outer write and retries tables whose insert
 * failed until a pass changes nothing. account_id reads the signed-in account's id over HTTP.
 */
#include "support/every_table.hpp"

#include <stdexcept>

#include "app/domains.hpp"

namespace qm::test {

std::unique_ptr<db::Database> open_service_database(const ServiceProcess& service) {
  // An empty db_url means the service was started without --db, so its SQLite file sits in the
  // data folder under this name.
  const auto url = service.db_url().empty()
                       ? "sqlite://" + (service.data_dir() / "quillmoor.db").string()
                       : service.db_url();
  return db::open_database(url, service.data_dir().string(), app::migrations());
}

void fill_every_table(db::Database& db, const std::string& user, const std::string& tag,
                      const std::string& email) {
  db.write([&](db::Session& s) {
    std::vector<db::Session::Table> waiting;
    for (auto& t : s.tables()) {
      // users itself is skipped, and a table without a user_id column is never touched.
      if (t.name != "users" && t.has("user_id")) waiting.push_back(std::move(t));
    }
    // A table whose rows point at another's (an archive at its job) waits
    // for that one: try again while any goes in.
    for (bool progress = true; !waiting.empty() && progress;) {
      // A pass counts as progress if it inserted a row or found that a table already holds one; a
      // pass with neither ends the loop.
      progress = false;
      for (auto it = waiting.begin(); it != waiting.end();) {
        std::string names;
        std::string marks;
        std::vector<db::Value> values;
        for (const auto& c : it->columns) {
          if (!names.empty()) {
            names += ", ";
            marks += ", ";
          }
          names += c.name;
          marks += "?";
          // Only user_id, deleted_at, id and job_id get fixed values. Any other text column gets a
          // self-describing string, and every non-text column gets 1; with tag a and email x@y,
          // column c of table t reads "t.c a x@y".
          if (c.name == "user_id") {
            values.emplace_back(user);
          } else if (c.name == "deleted_at") {
            values.emplace_back(nullptr);
          } else if (c.name == "id" || c.name == "job_id") {
            values.emplace_back("id-" + tag);
          } else if (c.text) {
            values.emplace_back(it->name + "." + c.name + " " + tag + " " + email);
          } else {
            values.emplace_back(std::int64_t{1});
          }
        }
        try {
          // Each insert runs in its own nested write, so a failing insert surfaces here as
          // DatabaseError without ending the outer write.
          db.write([&](db::Session& inner) {
            inner.execute("INSERT INTO " + it->name + " (" + names + ") VALUES (" + marks + ")",
                          values);
          });
          it = waiting.erase(it);
          progress = true;
        } catch (const db::DatabaseError&) {
          // A table that holds one row per account may have it already.
          const bool has_one =
              s.query_one("SELECT 1 FROM " + it->name + " WHERE user_id = ?", {user}).has_value();
          // A table without a row of its own stays queued and is tried again on the next pass,
          // after the tables it may point at have gone in.
          it = has_one ? waiting.erase(it) : std::next(it);
          progress = progress || has_one;
        }
      }
    }
    if (!waiting.empty()) throw std::runtime_error("no fixture row fits " + waiting.front().name);
  });
}

std::map<std::string, std::int64_t> rows_per_table(db::Database& db, const std::string& user) {
  std::map<std::string, std::int64_t> out;
  db.read([&](db::Session& s) {
    for (const auto& t : s.tables()) {
      if (!t.has("user_id")) continue;
      // query_one is dereferenced directly because COUNT(*) always yields one row; it reads 0 for
      // an account with no rows there.
      out[t.name] =
          s.query_one("SELECT COUNT(*) FROM " + t.name + " WHERE user_id = ?", {user})->integer(0);
    }
  });
  return out;
}

std::string account_id(HttpClient& client, const std::map<std::string, std::string>& headers) {
  const auto res = client.get("/api/v1/me", headers);
  if (res.status != 200) throw std::runtime_error("GET /me: " + res.body);
  return std::string(res.json().at("data").at("id").as_string());
}

}  // namespace qm::test
