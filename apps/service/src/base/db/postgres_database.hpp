#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/db/database.hpp"

namespace qm::db {

class PostgresConnection;

// PostgreSQL through libpq: a bounded pool of connections, each used by one
// transaction at a time. Unlike SQLite, writes run side by side; whatever must
// not interleave takes a row or advisory lock (see Session::row_lock).
class PostgresDatabase : public Database {
 public:
  // `url` is a libpq connection URI ("postgresql://user:secret@host:5432/name").
  explicit PostgresDatabase(std::string url, std::size_t max_connections = 12);
  ~PostgresDatabase() override;

  void read(const std::function<void(Session&)>& work) override;
  void write(const std::function<void(Session&)>& work) override;
  Session* writing() override;
  std::string backend() const override { return "postgresql"; }
  std::unique_ptr<JobLock> try_lock_job(std::string_view name) override;

 private:
  friend class PgLease;
  PostgresConnection* acquire();
  void release(PostgresConnection* conn);
  template <typename Begin>
  void run_transaction(const std::function<void(Session&)>& work, Begin begin, bool writing);

  std::string url_;
  std::size_t max_connections_;
  std::chrono::milliseconds pool_wait_{std::chrono::seconds(10)};
  std::mutex mutex_;
  std::condition_variable free_;
  std::size_t open_ = 0;
  std::vector<std::unique_ptr<PostgresConnection>> idle_;
};

// "postgresql://user:secret@host/db" with the password replaced by "***", for
// logs and messages.
std::string redact_url(std::string_view url);

}  // namespace qm::db
