#pragma once

#include <string>

namespace qm::test {

// A database of its own for one test or one service process: SQLite in the
// data folder by default, or, when QM_TEST_DB_URL names a PostgreSQL server, a fresh
// database on that server, dropped again when this is destroyed.
class TestDatabase {
 public:
  TestDatabase();
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // What to pass as --db (empty: SQLite in the data folder).
  const std::string& url() const { return url_; }
  bool postgresql() const { return !name_.empty(); }

 private:
  std::string server_url_;
  std::string name_;
  std::string url_;
};

// The PostgreSQL server the tests run against, if any (QM_TEST_DB_URL).
std::string test_server_url();

// `url` naming the database `name` on the same server.
std::string with_database_name(const std::string& url, const std::string& name);

}  // namespace qm::test
