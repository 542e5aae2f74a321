#include "base/db/postgres_database.hpp"

#include <libpq-fe.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <regex>
#include <unordered_map>

namespace qm::db {

namespace {

// Type ids from the server's catalogue (pg_type), fixed since long ago.
constexpr Oid kBoolOid = 16;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kFloat4Oid = 700;
constexpr Oid kFloat8Oid = 701;

// The connection whose transaction this thread is running, per database, and
// how deep its savepoints go.
struct Current {
  const PostgresDatabase* db = nullptr;
  PostgresConnection* conn = nullptr;
  bool writing = false;
  int depth = 0;
};
thread_local Current tls_current;

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

struct ConnDeleter {
  void operator()(PGconn* c) const { PQfinish(c); }
};

DatabaseError::Kind kind_of(const char* sqlstate) {
  if (!sqlstate) return DatabaseError::Kind::unavailable;
  const std::string_view state(sqlstate);
  if (state == "23505") return DatabaseError::Kind::unique_violation;
  // Serialization failure, deadlock, lock not available, and the server
  // refusing new work for a while (too many connections, starting, stopping).
  if (state == "40001" || state == "40P01" || state == "55P03" || state == "53300" ||
      state == "57P03") {
    return DatabaseError::Kind::busy;
  }
  // Connection exceptions and an administrator or crash shutting us out.
  if (state.substr(0, 2) == "08" || state == "57P01" || state == "57P02") {
    return DatabaseError::Kind::unavailable;
  }
  return DatabaseError::Kind::other;
}

// "?" placeholders to "$1", "$2", ...; quoted text, names and comments keep
// their question marks.
std::string numbered_placeholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int n = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      const auto end = sql.find(c, i + 1);
      const auto stop = end == std::string_view::npos ? sql.size() : end + 1;
      out.append(sql.substr(i, stop - i));
      i = stop - 1;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const auto end = sql.find('\n', i);
      const auto stop = end == std::string_view::npos ? sql.size() : end;
      out.append(sql.substr(i, stop - i));
      i = stop - 1;
    } else if (c == '?') {
      out += '$';
      out += std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}

std::uint64_t lock_key(std::string_view name) {
  // FNV-1a: a stable 64-bit key for an advisory lock name.
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : name) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

class PostgresConnection : public Session {
 public:
  explicit PostgresConnection(const std::string& url) {
    const char* keys[] = {"dbname", "client_encoding", "application_name", nullptr};
    const char* values[] = {url.c_str(), "UTF8", "quillmoor-service", nullptr};
    conn_.reset(PQconnectdbParams(keys, values, 1));
    if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK) {
      throw DatabaseError(DatabaseError::Kind::unavailable,
                          "cannot reach the database: " + message());
    }
    // Notices ("already exists, skipping") are no news for the log.
    PQsetNoticeProcessor(
        conn_.get(), [](void*, const char*) {}, nullptr);
  }

  bool broken() const { return PQstatus(conn_.get()) != CONNECTION_OK; }

  void run(std::string_view sql) {
    ResultPtr res(PQexec(conn_.get(), std::string(sql).c_str()));
    check(res.get(), sql);
  }

  std::vector<Row> query(std::string_view sql, const std::vector<Value>& params) override {
    auto res = exec(sql, params);
    const int rows = PQntuples(res.get());
    const int cols = PQnfields(res.get());
    std::vector<Oid> types(static_cast<std::size_t>(cols));
    for (int c = 0; c < cols; ++c) types[static_cast<std::size_t>(c)] = PQftype(res.get(), c);
    std::vector<Row> out;
    out.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      std::vector<Value> values;
      values.reserve(static_cast<std::size_t>(cols));
      for (int c = 0; c < cols; ++c) {
        if (PQgetisnull(res.get(), r, c)) {
          values.emplace_back(nullptr);
          continue;
        }
        const char* text = PQgetvalue(res.get(), r, c);
        const auto len = static_cast<std::size_t>(PQgetlength(res.get(), r, c));
        switch (types[static_cast<std::size_t>(c)]) {
          case kInt2Oid:
          case kInt4Oid:
          case kInt8Oid: {
            std::int64_t n = 0;
            std::from_chars(text, text + len, n);
            values.emplace_back(n);
            break;
          }
          case kBoolOid:
            values.emplace_back(std::int64_t{text[0] == 't' ? 1 : 0});
            break;
          case kFloat4Oid:
          case kFloat8Oid:
            values.emplace_back(std::strtod(text, nullptr));
            break;
          default:
            values.emplace_back(std::string(text, len));
        }
      }
      out.emplace_back(std::move(values));
    }
    return out;
  }

  std::int64_t execute(std::string_view sql, const std::vector<Value>& params) override {
    auto res = exec(sql, params);
    const char* n = PQcmdTuples(res.get());
    return n && *n ? std::strtoll(n, nullptr, 10) : 0;
  }

  std::string_view row_lock() const override { return " FOR UPDATE"; }

 protected:
  std::string_view catalogue_sql() const override {
    return "SELECT table_name, column_name, data_type FROM information_schema.columns "
           "WHERE table_schema = current_schema() ORDER BY table_name, ordinal_position";
  }

 public:
  void lock_transaction(std::string_view name) override {
    query("SELECT pg_advisory_xact_lock(?)", {static_cast<std::int64_t>(lock_key(name))});
  }

  bool try_lock_session(std::string_view name) {
    auto rows =
        query("SELECT pg_try_advisory_lock(?)", {static_cast<std::int64_t>(lock_key(name))});
    return !rows.empty() && rows.front().integer(0) == 1;
  }
  void unlock_session(std::string_view name) {
    query("SELECT pg_advisory_unlock(?)", {static_cast<std::int64_t>(lock_key(name))});
  }

  // Integers are 64-bit everywhere (SQLite's INTEGER is), blobs are bytea,
  // and SQLite's growing row number is an identity column.
  std::string schema_sql(std::string_view ddl) const override {
    static const std::regex autoincrement(R"(\bINTEGER PRIMARY KEY AUTOINCREMENT\b)",
                                          std::regex::icase);
    static const std::regex integer(R"(\bINTEGER\b)", std::regex::icase);
    static const std::regex blob(R"(\bBLOB\b)", std::regex::icase);
    static const std::regex real(R"(\bREAL\b)", std::regex::icase);
    auto out = std::regex_replace(std::string(ddl), autoincrement,
                                  "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    out = std::regex_replace(out, integer, "BIGINT");
    out = std::regex_replace(out, blob, "BYTEA");
    return std::regex_replace(out, real, "DOUBLE PRECISION");
  }

 private:
  std::string message() const {
    std::string m = conn_ ? PQerrorMessage(conn_.get()) : "out of memory";
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
    return m;
  }

  void check(PGresult* res, std::string_view sql) {
    const auto status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    auto kind = kind_of(state);
    if (broken()) kind = DatabaseError::Kind::unavailable;
    const std::string first_line(sql.substr(0, sql.find('\n')));
    throw DatabaseError(kind, first_line + ": " + message());
  }

  ResultPtr exec(std::string_view sql, const std::vector<Value>& params) {
    // Numbers travel with their type; text and null let the server infer it
    // from where the placeholder stands.
    std::string signature;
    std::vector<Oid> types;
    types.reserve(params.size());
    for (const auto& v : params) {
      const Oid t = std::holds_alternative<std::int64_t>(v) ? kInt8Oid
                    : std::holds_alternative<double>(v)     ? kFloat8Oid
                                                            : 0;
      types.push_back(t);
      signature += t == kInt8Oid ? 'i' : t == kFloat8Oid ? 'f' : 's';
    }
    std::string key;
    key.reserve(sql.size() + signature.size() + 1);
    key.append(sql).append(1, '\0').append(signature);
    auto it = prepared_.find(key);
    if (it == prepared_.end()) {
      const auto name = "q" + std::to_string(prepared_.size());
      const auto text = numbered_placeholders(sql);
      ResultPtr res(PQprepare(conn_.get(), name.c_str(), text.c_str(),
                              static_cast<int>(types.size()), types.data()));
      check(res.get(), sql);
      it = prepared_.emplace(std::move(key), name).first;
    }
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
      const auto& v = params[i];
      if (auto* n = std::get_if<std::int64_t>(&v)) {
        texts[i] = std::to_string(*n);
      } else if (auto* d = std::get_if<double>(&v)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.17g", *d);
        texts[i] = buf;
      } else if (auto* s = std::get_if<std::string>(&v)) {
        texts[i] = *s;
      } else {
        continue;
      }
      values[i] = texts[i].c_str();
    }
    ResultPtr res(PQexecPrepared(conn_.get(), it->second.c_str(), static_cast<int>(values.size()),
                                 values.data(), nullptr, nullptr, 0));
    check(res.get(), sql);
    return res;
  }

  std::unique_ptr<PGconn, ConnDeleter> conn_;
  std::unordered_map<std::string, std::string> prepared_;
};

PostgresDatabase::PostgresDatabase(std::string url, std::size_t max_connections)
    : url_(std::move(url)), max_connections_(max_connections < 2 ? 2 : max_connections) {
  // Reachable now, or the caller hears why at once.
  idle_.push_back(std::make_unique<PostgresConnection>(url_));
  open_ = 1;
}

PostgresDatabase::~PostgresDatabase() = default;

PostgresConnection* PostgresDatabase::acquire() {
  std::unique_lock lock(mutex_);
  const bool got =
      free_.wait_for(lock, pool_wait_, [&] { return !idle_.empty() || open_ < max_connections_; });
  if (!got) {
    throw DatabaseError(DatabaseError::Kind::busy, "every database connection is in use");
  }
  if (!idle_.empty()) {
    auto conn = std::move(idle_.back());
    idle_.pop_back();
    return conn.release();
  }
  ++open_;
  lock.unlock();
  try {
    return std::make_unique<PostgresConnection>(url_).release();
  } catch (...) {
    lock.lock();
    --open_;
    free_.notify_one();
    throw;
  }
}

void PostgresDatabase::release(PostgresConnection* raw) {
  std::unique_ptr<PostgresConnection> conn(raw);
  {
    std::lock_guard lock(mutex_);
    if (conn->broken()) {
      // A dropped connection is replaced on the next acquire.
      --open_;
    } else {
      idle_.push_back(std::move(conn));
    }
  }
  free_.notify_one();
}

template <typename Begin>
void PostgresDatabase::run_transaction(const std::function<void(Session&)>& work, Begin begin,
                                       bool writing) {
  auto* conn = acquire();
  try {
    begin(*conn);
  } catch (const DatabaseError&) {
    // An idle connection may have died with a server restart; one fresh try.
    const bool broken = conn->broken();
    release(conn);
    if (!broken) throw;
    conn = acquire();
    try {
      begin(*conn);
    } catch (...) {
      release(conn);
      throw;
    }
  }
  struct Give {
    PostgresDatabase* self;
    PostgresConnection* conn;
    Current saved;
    ~Give() {
      tls_current = saved;
      self->release(conn);
    }
  } give{this, conn, tls_current};
  conn->change_stamp.reset();
  conn->locked_account.reset();
  conn->forget_figures();
  tls_current = {this, conn, writing, 0};
  try {
    work(*conn);
  } catch (...) {
    if (!conn->broken()) {
      try {
        conn->run("ROLLBACK");
      } catch (const DatabaseError&) {
        // The connection is dropped by release if it broke meanwhile.
      }
    }
    throw;
  }
  try {
    conn->run("COMMIT");
  } catch (...) {
    if (!conn->broken()) {
      try {
        conn->run("ROLLBACK");
      } catch (const DatabaseError&) {
      }
    }
    throw;
  }
}

void PostgresDatabase::read(const std::function<void(Session&)>& work) {
  if (tls_current.db == this) {
    // Inside a transaction of this thread: see what it wrote so far.
    work(*tls_current.conn);
    return;
  }
  // One snapshot for the whole callback, as a feed page needs.
  run_transaction(
      work, [](PostgresConnection& c) { c.run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); },
      false);
}

Session* PostgresDatabase::writing() {
  return tls_current.db == this && tls_current.writing ? tls_current.conn : nullptr;
}

void PostgresDatabase::write(const std::function<void(Session&)>& work) {
  if (tls_current.db == this && tls_current.writing) {
    auto& cur = tls_current;
    auto* conn = cur.conn;
    const auto name = "sp" + std::to_string(cur.depth++);
    const auto stamp_before = conn->change_stamp;
    const auto locked_before = conn->locked_account;
    conn->run("SAVEPOINT " + name);
    try {
      work(*conn);
    } catch (...) {
      --cur.depth;
      conn->change_stamp = stamp_before;
      conn->locked_account = locked_before;
      conn->forget_figures();
      if (!conn->broken()) {
        conn->run("ROLLBACK TO SAVEPOINT " + name);
        conn->run("RELEASE SAVEPOINT " + name);
      }
      throw;
    }
    --cur.depth;
    conn->run("RELEASE SAVEPOINT " + name);
    return;
  }
  if (tls_current.db == this) {
    throw DatabaseError(DatabaseError::Kind::other, "a write cannot start inside a read");
  }
  // Read committed: a row lock taken with row_lock() then sees the newest
  // committed version of the row, which the account clock relies on.
  run_transaction(
      work, [](PostgresConnection& c) { c.run("BEGIN ISOLATION LEVEL READ COMMITTED"); }, true);
}

class PgLease : public JobLock {
 public:
  PgLease(PostgresDatabase& db, PostgresConnection* conn, std::string name)
      : db_(db), conn_(conn), name_(std::move(name)) {}
  ~PgLease() override {
    try {
      if (!conn_->broken()) conn_->unlock_session(name_);
    } catch (const DatabaseError&) {
      // A lost connection took its locks with it.
    }
    db_.release(conn_);
  }

 private:
  PostgresDatabase& db_;
  PostgresConnection* conn_;
  std::string name_;
};

std::unique_ptr<JobLock> PostgresDatabase::try_lock_job(std::string_view name) {
  auto* conn = acquire();
  bool got = false;
  try {
    got = conn->try_lock_session(name);
  } catch (...) {
    release(conn);
    throw;
  }
  if (!got) {
    release(conn);
    return nullptr;
  }
  return std::make_unique<PgLease>(*this, conn, std::string(name));
}

std::string redact_url(std::string_view url) {
  std::string out(url);
  // userinfo: scheme://user:password@host
  if (const auto scheme = out.find("://"); scheme != std::string::npos) {
    const auto start = scheme + 3;
    const auto at = out.find('@', start);
    const auto slash = out.find('/', start);
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
      const auto colon = out.find(':', start);
      if (colon != std::string::npos && colon < at) {
        out.replace(colon + 1, at - colon - 1, "***");
      }
    }
  }
  // ...?password=secret&...
  static const std::regex password(R"(([?&]password=)[^&]*)", std::regex::icase);
  return std::regex_replace(out, password, "$1***");
}

}  // namespace qm::db
