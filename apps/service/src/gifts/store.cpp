/*
 * Maps the gift board between its JSON form and four tables, one per record kind, each described
 * once by a Table entry from which every statement builds its SQL. load_board reads each kind's
 * live rows in the table's ORDER BY. save_board compares a before and an after board record by
 * record: it inserts new ids, updates changed ones and soft-deletes missing ones, then sorts in
 * memory so its answer matches a fresh load. Deletion only sets deleted_at, so was_deleted can
 * tell a removed id from an unknown one until purge_sweeps clears tombstones older than the keep
 * time. Every statement binds the account's user id.
 */
#include "gifts/store.hpp"

#include <algorithm>
#include <map>

#include "base/util/clock.hpp"
#include "sync/feed.hpp"

namespace qm::gifts {

namespace json = boost::json;

namespace {

// With integer set, a column is bound and read as a 64-bit integer; every other column is bound
// and read as text.
struct Column {
  const char* name;
  bool integer = false;
};

// Each kind's table and columns, spelled once. Names here never come from a
// request.
struct Table {
  // Also the key of this kind's list in the board object.
  std::string_view kind;
  const char* table;
  std::vector<Column> columns;  // after id; created_at and updated_at last
  // Used verbatim in load_board's ORDER BY and split again by ordered_before, so it must list
  // plain column names joined by a comma and a space.
  const char* order;
};

// Built once on the first call and shared. load_board, save_board and purge_sweeps all walk it in
// this order, which also fixes the order of the kinds in the board.
const std::vector<Table>& tables() {
  static const std::vector<Table> list = {
      {"people",
       "gift_people",
       {{"name"},
        {"relation"},
        {"birth_day", true},
        {"birth_month", true},
        {"birth_year", true},
        {"color"},
        {"hobbies"},
        {"interests"},
        {"sizes"},
        {"notes"},
        {"position", true},
        {"created_at"},
        {"updated_at"}},
       "position, created_at, id"},
      {"mentions",
       "gift_mentions",
       {{"person_id"}, {"text"}, {"noted_on"}, {"created_at"}, {"updated_at"}},
       "noted_on, created_at, id"},
      {"occasions",
       "gift_occasions",
       {{"name"}, {"date"}, {"budget_cents", true}, {"created_at"}, {"updated_at"}},
       "created_at, id"},
      {"gifts",
       "gift_gifts",
       {{"title"},
        {"person_id"},
        {"occasion_id"},
        {"link"},
        {"price_cents", true},
        {"status"},
        {"given_on"},
        {"note"},
        {"booked_at"},
        {"position", true},
        {"created_at"},
        {"updated_at"}},
       "position, created_at, id"},
  };
  return list;
}

// An unknown kind throws logic_error rather than a problem response, so callers must pass only
// known kinds.
const Table& table_of(std::string_view kind) {
  for (const auto& t : tables()) {
    if (t.kind == kind) return t;
  }
  throw std::logic_error("unknown gift record kind");
}

// For mentions this gives "id, person_id, text, noted_on, created_at, updated_at", the select
// order that record_of reads by index.
std::string column_list(const Table& t) {
  std::string out = "id";
  for (const auto& c : t.columns) out += std::string(", ") + c.name;
  return out;
}

// Column 0 is the id and column i+1 is t.columns[i], matching column_list. SQL NULL becomes JSON
// null.
json::object record_of(const Table& t, const db::Row& r) {
  json::object out{{"id", r.text(0)}};
  for (std::size_t i = 0; i < t.columns.size(); ++i) {
    const auto& c = t.columns[i];
    if (r.is_null(i + 1))
      out[c.name] = nullptr;
    else if (c.integer)
      out[c.name] = r.integer(i + 1);
    else
      out[c.name] = r.text(i + 1);
  }
  return out;
}

// A record as it reads back from its table: the table's columns in their
// order, a missing field as null.
json::object stored_record(const Table& t, const json::object& r) {
  // Fields outside the table are dropped and integer columns are converted to int64. Two records
  // that differ only in those ways therefore compare equal in save_board.
  json::object out{{"id", r.at("id")}};
  for (const auto& c : t.columns) {
    const auto* v = r.if_contains(c.name);
    if (!v || v->is_null())
      out[c.name] = nullptr;
    else if (c.integer)
      out[c.name] = v->to_number<std::int64_t>();
    else
      out[c.name] = v->as_string();
  }
  return out;
}

// Whether `a` comes before `b` in the table's ORDER BY. The order columns
// are integers or texts of one fixed format (dates, UTC times, ids), which
// every engine's collation orders as their bytes.
bool ordered_before(const Table& t, const json::object& a, const json::object& b) {
  // Walks the order list one name at a time, so "position, created_at, id" compares position first
  // and falls through to created_at and then id on ties.
  std::string_view rest = t.order;
  while (!rest.empty()) {
    const auto comma = rest.find(", ");
    const auto name = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 2);
    const auto& x = a.at(name);
    const auto& y = b.at(name);
    // The comparison type is taken from a's value. stored_record gives both sides the same type
    // for a column.
    if (x.is_int64()) {
      if (x.as_int64() != y.as_int64()) return x.as_int64() < y.as_int64();
    } else if (x.as_string() != y.as_string()) {
      return x.as_string() < y.as_string();
    }
  }
  // Equal on every order column means not before, so stable_sort keeps the input order.
  return false;
}

// An absent field and a JSON null both bind as SQL NULL.
db::Value value_of(const Column& c, const json::object& record) {
  const auto* v = record.if_contains(c.name);
  if (!v || v->is_null()) return nullptr;
  if (c.integer) return v->to_number<std::int64_t>();
  return std::string(v->as_string());
}

// Adds one placeholder per column after user_id and id. For mentions that is 7 marks for 7 values.
void insert(db::Session& s, const std::string& user, const Table& t, const json::object& r) {
  std::string marks = "?, ?";
  std::vector<db::Value> params{user, std::string(r.at("id").as_string())};
  std::string names = "user_id, id";
  for (const auto& c : t.columns) {
    names += std::string(", ") + c.name;
    marks += ", ?";
    params.push_back(value_of(c, r));
  }
  s.execute(std::string("INSERT INTO ") + t.table + " (" + names + ") VALUES (" + marks + ")",
            params);
}

// Every column is rewritten, not only the changed ones. The last two parameters fill the WHERE's
// user_id and id, and a row that is already deleted is not touched.
void update(db::Session& s, const std::string& user, const Table& t, const json::object& r) {
  std::string sets;
  std::vector<db::Value> params;
  for (const auto& c : t.columns) {
    if (!sets.empty()) sets += ", ";
    sets += std::string(c.name) + " = ?";
    params.push_back(value_of(c, r));
  }
  params.emplace_back(user);
  params.emplace_back(std::string(r.at("id").as_string()));
  s.execute(std::string("UPDATE ") + t.table + " SET " + sets +
                " WHERE user_id = ? AND id = ? AND deleted_at IS NULL",
            params);
}

// The row stays as a tombstone with deleted_at and updated_at both set to stamp. A second remove
// of the same id matches no row.
void remove(db::Session& s, const std::string& user, const Table& t, const std::string& id,
            const std::string& stamp) {
  s.execute(std::string("UPDATE ") + t.table +
                " SET deleted_at = ?, updated_at = ? WHERE user_id = ? AND id = ? AND deleted_at "
                "IS NULL",
            {stamp, stamp, user, id});
}

}  // namespace

// today is copied into the board as given; each kind's list follows its table's ORDER BY.
json::object load_board(db::Session& s, const std::string& user, const std::string& today) {
  json::object board{{"today", today}};
  for (const auto& t : tables()) {
    json::array rows;
    for (const auto& r :
         s.query("SELECT " + column_list(t) + " FROM " + t.table +
                     " WHERE user_id = ? AND deleted_at IS NULL ORDER BY " + t.order,
                 {user})) {
      rows.push_back(record_of(t, r));
    }
    board[t.kind] = std::move(rows);
  }
  return board;
}

// True only for a tombstoned row. A live id, an id never stored and a purged id all give false.
bool was_deleted(db::Session& s, const std::string& user, std::string_view kind,
                 const std::string& id) {
  return s
      .query_one(std::string("SELECT 1 FROM ") + table_of(kind).table +
                     " WHERE user_id = ? AND id = ? AND deleted_at IS NOT NULL",
                 {user, id})
      .has_value();
}

// Both boards must hold every kind as an array of objects with ids. A record that is equal in
// stored form on both sides issues no SQL and keeps its old updated_at.
json::object save_board(db::Session& s, const std::string& user, const json::object& before,
                        const json::object& after, const std::string& stamp) {
  json::object saved{{"today", after.at("today")}};
  for (const auto& t : tables()) {
    // Old records keyed by id. Whatever is still here after the pass over after was dropped, and
    // becomes a tombstone.
    std::map<std::string, const json::object*> old;
    for (const auto& v : before.at(t.kind).as_array()) {
      old[std::string(v.at("id").as_string())] = &v.as_object();
    }
    std::vector<json::object> rows;
    for (const auto& v : after.at(t.kind).as_array()) {
      auto r = stored_record(t, v.as_object());
      const auto id = std::string(r.at("id").as_string());
      const auto found = old.find(id);
      if (found != old.end()) {
        auto was = stored_record(t, *found->second);
        old.erase(found);
        if (was == r) {
          rows.push_back(std::move(was));
          continue;
        }
        // Only changed and new records get the new stamp.
        r["updated_at"] = stamp;
        update(s, user, t, r);
      } else {
        r["updated_at"] = stamp;
        insert(s, user, t, r);
      }
      rows.push_back(std::move(r));
    }
    for (const auto& [id, gone] : old) remove(s, user, t, id, stamp);
    // Sorts by the table's ORDER BY so the answer equals what load_board would read. For example,
    // a new person at position 0 lands ahead of one at position 1.
    std::stable_sort(rows.begin(), rows.end(),
                     [&t](const auto& a, const auto& b) { return ordered_before(t, a, b); });
    json::array list;
    list.reserve(rows.size());
    for (auto& r : rows) list.emplace_back(std::move(r));
    saved[t.kind] = std::move(list);
  }
  return saved;
}

// One sweep per table, keyed by user_id and id. The lambda works out the cutoff, now minus the
// tombstone keep time as UTC text, each time it is called rather than when the sweep is built.
std::vector<purge::Sweep> purge_sweeps() {
  std::vector<purge::Sweep> out;
  for (const auto& t : tables()) {
    out.push_back({std::string(t.table) + " tombstones", t.table, "user_id, id",
                   "deleted_at IS NOT NULL AND deleted_at < ?", [] {
                     return std::vector<db::Value>{util::format_utc(
                         util::now() - std::chrono::duration_cast<std::chrono::milliseconds>(
                                           sync::kTombstoneKeep))};
                   }});
  }
  return out;
}

}  // namespace qm::gifts
