#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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
  enum class Kind { other, unique_violation, busy };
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

  // The change stamp of the running write transaction, once a domain asked for
  // it (see sync/clock); cleared when a new transaction begins.
  std::optional<std::string> change_stamp;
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

// Opens the database named by `url` ("sqlite:///path/to/file.db", or empty for
// quillmoor.db inside `data_dir`) and brings its schema up to date.
std::unique_ptr<Database> open_database(const std::string& url, const std::string& data_dir);

}  // namespace qm::db
