#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace qm::db {

// One SQL value. Statements use "?" placeholders only; values are always bound,
// never spliced into the text.
using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

class Row {
 public:
  explicit Row(std::vector<Value> values) : values_(std::move(values)) {}
  bool is_null(std::size_t i) const {
    return std::holds_alternative<std::nullptr_t>(values_.at(i));
  }
  std::string text(std::size_t i) const;
  std::optional<std::string> optional_text(std::size_t i) const;
  std::int64_t integer(std::size_t i) const;
  std::optional<std::int64_t> optional_integer(std::size_t i) const;
  std::size_t size() const { return values_.size(); }

 private:
  std::vector<Value> values_;
};

class DatabaseError : public std::runtime_error {
 public:
  // busy: a lock or conflict that a later attempt may get past; unavailable:
  // the database cannot be reached at all right now.
  enum class Kind { other, unique_violation, busy, unavailable };
  DatabaseError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// A connection inside one transaction (or a read snapshot).
class Session {
 public:
  virtual ~Session() = default;
  virtual std::vector<Row> query(std::string_view sql, const std::vector<Value>& params) = 0;
  // Runs a statement and yields the number of rows it changed.
  virtual std::int64_t execute(std::string_view sql, const std::vector<Value>& params) = 0;

  std::optional<Row> query_one(std::string_view sql, const std::vector<Value>& params) {
    auto rows = query(sql, params);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
  }

  // Appended to a SELECT to lock the rows it reads until the transaction ends
  // (" FOR UPDATE"); empty where writes are serialised anyway.
  virtual std::string_view row_lock() const { return {}; }

  // Holds a lock named `name` until the transaction ends, for work that must
  // not run twice at once across processes (schema changes). A no-op where
  // writes are serialised anyway.
  virtual void lock_transaction(std::string_view name) { (void)name; }

  // A schema statement written in SQLite's words, in this engine's words.
  virtual std::string schema_sql(std::string_view ddl) const { return std::string(ddl); }

  // Every table of the schema with its columns, as the engine's catalogue
  // lists them (the service's own migration record included).
  struct Column {
    std::string name;
    bool text = false;
  };
  struct Table {
    std::string name;
    std::vector<Column> columns;
    bool has(std::string_view column) const;
  };
  std::vector<Table> tables();

  // The change stamp of the running write transaction and the account it
  // belongs to, once a domain asked for it (see sync/clock); cleared when a
  // new transaction begins.
  struct Stamp {
    std::string account;
    std::string value;
  };
  std::optional<Stamp> change_stamp;

  // The account whose row this transaction holds locked (sync/clock), so
  // that later writes of the same account within it need not lock again.
  // Cleared when a transaction begins; a savepoint rolled back restores it,
  // as the lock may have gone with it.
  std::optional<std::string> locked_account;

  // Figures a domain worked out inside the running transaction and keeps up
  // to date as it writes (a count, say), so that the later writes of a batch
  // need not read them again. Cleared when a transaction begins and whenever
  // a savepoint is rolled back.
  std::unordered_map<std::string, std::int64_t> tallies;

  // Values a domain read inside the running transaction and may need again
  // in it (the account's first list, say), by a name the domain chooses; a
  // domain that changes what it kept updates or erases its entry. Cleared
  // with the tallies.
  std::unordered_map<std::string, std::any> memo;

  // Drops the tallies and the memo: a transaction begins, or a savepoint
  // rolled back what they were worked out from.
  void forget_figures() {
    tallies.clear();
    memo.clear();
  }

 protected:
  // Rows of (table, column, declared type) for every user table, ordered by
  // table and column position.
  virtual std::string_view catalogue_sql() const {
    return "SELECT m.name, p.name, p.type FROM sqlite_master m, pragma_table_info(m.name) p "
           "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' ORDER BY m.name, p.cid";
  }
};

// Held while a background job runs; released when destroyed.
class JobLock {
 public:
  virtual ~JobLock() = default;
};

// The storage every domain goes through. Writes are serialised and atomic:
// the callback's statements commit together when it returns and roll back when
// it throws. Reads may run in parallel with each other and with a write.
//
// Calls nest: a write inside a write becomes a savepoint of the outer
// transaction (rolled back alone when its callback throws), and a read inside
// a write runs on the writing connection, so it sees what was written so far.
class Database {
 public:
  virtual ~Database() = default;
  virtual void read(const std::function<void(Session&)>& work) = 0;
  virtual void write(const std::function<void(Session&)>& work) = 0;
  virtual std::string backend() const = 0;

  // The session of the write transaction this thread is running on this
  // database, or null outside of one.
  virtual Session* writing() { return nullptr; }

  // A lock that only one process at a time gets for `name`; null when another
  // holds it. One SQLite file has one writer, so there it is always granted.
  virtual std::unique_ptr<JobLock> try_lock_job(std::string_view name) {
    (void)name;
    return std::make_unique<JobLock>();
  }

  template <typename T>
  T read_value(const std::function<T(Session&)>& work) {
    std::optional<T> out;
    read([&](Session& s) { out.emplace(work(s)); });
    return std::move(*out);
  }
  template <typename T>
  T write_value(const std::function<T(Session&)>& work) {
    std::optional<T> out;
    write([&](Session& s) { out.emplace(work(s)); });
    return std::move(*out);
  }
};

struct Migration;

// Opens the database named by `url` ("sqlite:///path/to/file.db",
// "postgresql://user:secret@host/name", or empty for quillmoor.db inside
// `data_dir`) and brings its schema up to date with `migrations` (the
// service's are app::migrations()).
std::unique_ptr<Database> open_database(const std::string& url, const std::string& data_dir,
                                        const std::vector<Migration>& migrations);

}  // namespace qm::db
