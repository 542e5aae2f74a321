#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/db/database.hpp"

struct sqlite3;

namespace qm::db {

class SqliteConnection;

// SQLite in WAL mode: one writer connection behind a mutex, a small pool of
// reader connections for everything else.
class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(const std::string& path, std::size_t readers = 4);
  ~SqliteDatabase() override;

  void read(const std::function<void(Session&)>& work) override;
  void write(const std::function<void(Session&)>& work) override;
  Session* writing() override;
  std::string backend() const override { return "sqlite"; }

 private:
  std::unique_ptr<SqliteConnection> writer_;
  std::mutex writer_mutex_;
  std::vector<std::unique_ptr<SqliteConnection>> readers_;
  std::vector<SqliteConnection*> idle_readers_;
  std::mutex readers_mutex_;
  std::condition_variable reader_free_;
};

}  // namespace qm::db
