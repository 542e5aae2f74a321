#include "base/db/sqlite_database.hpp"

#include <sqlite3.h>

#include <unordered_map>

namespace qm::db {

namespace {

// The database whose write transaction this thread is running, and how deep.
thread_local const SqliteDatabase* tls_writing = nullptr;
thread_local int tls_depth = 0;

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct ConnectionDeleter {
  void operator()(sqlite3* c) const { sqlite3_close_v2(c); }
};

[[noreturn]] void fail(sqlite3* conn, int rc, std::string_view where) {
  const int ext = conn ? sqlite3_extended_errcode(conn) : rc;
  auto kind = DatabaseError::Kind::other;
  if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) {
    kind = DatabaseError::Kind::unique_violation;
  } else if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
    kind = DatabaseError::Kind::busy;
  }
  throw DatabaseError(kind, std::string(where) + ": " + (conn ? sqlite3_errmsg(conn) : "error"));
}

}  // namespace

class SqliteConnection : public Session {
 public:
  SqliteConnection(const std::string& path, bool read_only) {
    sqlite3* raw = nullptr;
    const int flags =
        (read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
        SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    conn_.reset(raw);
    if (rc != SQLITE_OK) fail(raw, rc, "open " + path);
    sqlite3_busy_timeout(raw, 5000);
    sqlite3_extended_result_codes(raw, 1);
    if (!read_only) {
      exec("PRAGMA journal_mode=WAL");
      exec("PRAGMA synchronous=NORMAL");
    }
    exec("PRAGMA foreign_keys=ON");
    // Reads come straight from the mapped file instead of through read() calls.
    exec("PRAGMA mmap_size=268435456");
  }

  void exec(const char* sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(conn_.get(), sql, nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    if (rc != SQLITE_OK) fail(conn_.get(), rc, sql);
  }

  // Transaction control through cached statements: sqlite3_exec would parse
  // the text again on every request.
  void run_cached(std::string_view sql) {
    auto* stmt = prepare(sql, {});
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) fail(conn_.get(), rc, sql);
  }

  std::vector<Row> query(std::string_view sql, const std::vector<Value>& params) override {
    auto* stmt = prepare(sql, params);
    std::vector<Row> rows;
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        sqlite3_reset(stmt);
        fail(conn_.get(), rc, sql);
      }
      const int n = sqlite3_column_count(stmt);
      std::vector<Value> values;
      values.reserve(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(stmt, i)) {
          case SQLITE_INTEGER:
            values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)));
            break;
          case SQLITE_FLOAT:
            values.emplace_back(sqlite3_column_double(stmt, i));
            break;
          case SQLITE_NULL:
            values.emplace_back(nullptr);
            break;
          default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            values.emplace_back(std::string(
                text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
          }
        }
      }
      rows.emplace_back(std::move(values));
    }
    sqlite3_reset(stmt);
    return rows;
  }

  std::int64_t execute(std::string_view sql, const std::vector<Value>& params) override {
    auto* stmt = prepare(sql, params);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) fail(conn_.get(), rc, sql);
    return sqlite3_changes64(conn_.get());
  }

 private:
  sqlite3_stmt* prepare(std::string_view sql, const std::vector<Value>& params) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
      sqlite3_stmt* raw = nullptr;
      const int rc = sqlite3_prepare_v3(conn_.get(), sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
      if (rc != SQLITE_OK) fail(conn_.get(), rc, sql);
      it = cache_.emplace(std::string(sql), StatementPtr(raw)).first;
    }
    auto* stmt = it->second.get();
    sqlite3_clear_bindings(stmt);
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt)) {
      throw DatabaseError(DatabaseError::Kind::other,
                          "parameter count mismatch: " + std::string(sql));
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
      const int idx = static_cast<int>(i + 1);
      const auto& v = params[i];
      if (std::holds_alternative<std::nullptr_t>(v)) {
        sqlite3_bind_null(stmt, idx);
      } else if (auto* n = std::get_if<std::int64_t>(&v)) {
        sqlite3_bind_int64(stmt, idx, *n);
      } else if (auto* d = std::get_if<double>(&v)) {
        sqlite3_bind_double(stmt, idx, *d);
      } else {
        const auto& s = std::get<std::string>(v);
        sqlite3_bind_text64(stmt, idx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      }
    }
    return stmt;
  }

  // Declared in this order so the cached statements are finalised before the
  // connection closes.
  std::unique_ptr<sqlite3, ConnectionDeleter> conn_;
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, StatementPtr, TextHash, std::equal_to<>> cache_;
};

SqliteDatabase::SqliteDatabase(const std::string& path, std::size_t readers) {
  // Counting the memory in use takes a process-wide lock around every
  // allocation, and nothing reads the count. Only possible before SQLite's
  // first use in the process; later calls change nothing.
  [[maybe_unused]] static const int memstatus = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  writer_ = std::make_unique<SqliteConnection>(path, false);
  for (std::size_t i = 0; i < readers; ++i) {
    readers_.push_back(std::make_unique<SqliteConnection>(path, true));
    idle_readers_.push_back(readers_.back().get());
  }
}

SqliteDatabase::~SqliteDatabase() = default;

void SqliteDatabase::read(const std::function<void(Session&)>& work) {
  if (tls_writing == this) {
    work(*writer_);
    return;
  }
  SqliteConnection* conn = nullptr;
  {
    std::unique_lock lock(readers_mutex_);
    reader_free_.wait(lock, [&] { return !idle_readers_.empty(); });
    conn = idle_readers_.back();
    idle_readers_.pop_back();
  }
  struct Return {
    SqliteDatabase* self;
    SqliteConnection* conn;
    ~Return() {
      {
        std::lock_guard lock(self->readers_mutex_);
        self->idle_readers_.push_back(conn);
      }
      self->reader_free_.notify_one();
    }
  } give_back{this, conn};
  // A read transaction gives the callback one consistent snapshot.
  conn->forget_figures();
  conn->run_cached("BEGIN");
  try {
    work(*conn);
  } catch (...) {
    conn->run_cached("ROLLBACK");
    throw;
  }
  conn->run_cached("COMMIT");
}

Session* SqliteDatabase::writing() {
  return tls_writing == this ? writer_.get() : nullptr;
}

void SqliteDatabase::write(const std::function<void(Session&)>& work) {
  if (tls_writing == this) {
    // Nested: a savepoint inside the transaction this thread already holds.
    const auto name = "sp" + std::to_string(tls_depth++);
    const auto stamp_before = writer_->change_stamp;
    const auto locked_before = writer_->locked_account;
    writer_->run_cached("SAVEPOINT " + name);
    try {
      work(*writer_);
    } catch (...) {
      --tls_depth;
      // A stamp first taken inside the rolled-back part went with it, and
      // what was counted may have changed.
      writer_->change_stamp = stamp_before;
      writer_->locked_account = locked_before;
      writer_->forget_figures();
      writer_->run_cached("ROLLBACK TO " + name);
      writer_->run_cached("RELEASE " + name);
      throw;
    }
    --tls_depth;
    writer_->run_cached("RELEASE " + name);
    return;
  }
  std::lock_guard lock(writer_mutex_);
  writer_->change_stamp.reset();
  writer_->locked_account.reset();
  writer_->forget_figures();
  writer_->run_cached("BEGIN IMMEDIATE");
  tls_writing = this;
  tls_depth = 0;
  try {
    work(*writer_);
  } catch (...) {
    tls_writing = nullptr;
    writer_->run_cached("ROLLBACK");
    throw;
  }
  tls_writing = nullptr;
  try {
    writer_->run_cached("COMMIT");
  } catch (...) {
    writer_->run_cached("ROLLBACK");
    throw;
  }
}

}  // namespace qm::db
