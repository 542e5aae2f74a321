/*
 * SQL storage for habits and their schedules, archive periods and entries, with each query here
 * naming user_id. The column lists fix each table's select order. The consteval *_at helpers turn
 * a column name into its index from that same list, so reads by name, the SELECT text and the JSON
 * record all follow one order. Removal sets deleted_at instead of deleting rows. Most reads skip
 * soft-deleted rows, but find_habit and load_habit read a habit row whatever its deleted_at.
 * rules_of gathers a habit's live rows into HabitRules for the period arithmetic. load_habit and
 * load_habits build the JSON the routes answer with, and register_feed hands the same column lists
 * to the sync feed.
 */
#include "habits/store.hpp"

#include "base/crypto/crypto.hpp"
#include "base/db/columns.hpp"
#include "base/util/numbers.hpp"

namespace qm::habits {

namespace json = boost::json;

namespace {

// Each table's columns, in the order its reads select them and its records
// show them.
constexpr db::Column kHabitColumns[] = {
    {"id"},
    {"name"},
    {"icon", db::Type::text, true},
    {"start_date"},
    {"waiting_since", db::Type::text, true},
    {"settled_at", db::Type::text, true},
    {"sort_order", db::Type::integer},
    {"created_at"},
    {"updated_at"},
    {"deleted_at", db::Type::text, true},
};
constexpr db::Column kScheduleColumns[] = {
    {"id"},
    {"habit_id"},
    {"frequency"},
    {"target", db::Type::integer},
    {"effective_from"},
    {"created_at"},
    {"updated_at"},
    {"deleted_at", db::Type::text, true},
};
constexpr db::Column kPeriodColumns[] = {
    {"id"},
    {"habit_id"},
    {"archived_from"},
    {"restored_from", db::Type::text, true},
    {"created_at"},
    {"updated_at"},
    {"deleted_at", db::Type::text, true},
};
constexpr db::Column kEntryColumns[] = {
    {"id"},
    {"habit_id"},
    {"period_type"},
    {"period_start"},
    {"value", db::Type::integer},
    {"created_at"},
    {"updated_at"},
    {"deleted_at", db::Type::text, true},
};

// Evaluated at compile time, so each index is a constant drawn from the same list the SELECT is
// built from.
consteval std::size_t habit_at(std::string_view name) {
  return db::index_of(kHabitColumns, name);
}
consteval std::size_t schedule_at(std::string_view name) {
  return db::index_of(kScheduleColumns, name);
}
consteval std::size_t period_at(std::string_view name) {
  return db::index_of(kPeriodColumns, name);
}
consteval std::size_t entry_at(std::string_view name) {
  return db::index_of(kEntryColumns, name);
}

// Turns an absent optional into SQL NULL for the nullable text columns.
db::Value opt(const std::optional<std::string>& v) {
  return v ? db::Value(*v) : db::Value(nullptr);
}
Habit habit_from_row(const db::Row& r) {
  Habit h;
  h.id = r.text(habit_at("id"));
  h.name = r.text(habit_at("name"));
  h.icon = r.optional_text(habit_at("icon"));
  h.start_date = r.text(habit_at("start_date"));
  h.waiting_since = r.optional_text(habit_at("waiting_since"));
  h.settled_at = r.optional_text(habit_at("settled_at"));
  h.sort_order = r.integer(habit_at("sort_order"));
  h.created_at = r.text(habit_at("created_at"));
  h.updated_at = r.text(habit_at("updated_at"));
  h.deleted_at = r.optional_text(habit_at("deleted_at"));
  return h;
}

// Returns the habit's record with its live schedules (by effective_from, then id) and live archive
// periods (by archived_from, then id) nested inside. This costs two queries per habit, so
// load_habits runs 1 + 2n queries for n habits.
json::object with_children(db::Session& s, const std::string& user, const db::Row& r) {
  auto habit = db::record(r, kHabitColumns);
  const auto id = r.text(habit_at("id"));
  json::array schedules, periods;
  for (const auto& row :
       s.query("SELECT " + db::select_list(kScheduleColumns) +
                   " FROM habit_schedules WHERE user_id = ? AND habit_id = ? AND deleted_at IS "
                   "NULL ORDER BY effective_from, id",
               {user, id})) {
    schedules.push_back(db::record(row, kScheduleColumns));
  }
  for (const auto& row :
       s.query("SELECT " + db::select_list(kPeriodColumns) +
                   " FROM habit_archive_periods WHERE user_id = ? AND habit_id = ? AND deleted_at "
                   "IS NULL ORDER BY archived_from, id",
               {user, id})) {
    periods.push_back(db::record(row, kPeriodColumns));
  }
  habit["schedules"] = std::move(schedules);
  habit["archive_periods"] = std::move(periods);
  return habit;
}

}  // namespace

// Returns the habit even when it is soft-deleted; the caller checks deleted_at, as the replay
// document does.
std::optional<Habit> find_habit(db::Session& s, const std::string& user, const std::string& id) {
  auto row = s.query_one(
      "SELECT " + db::select_list(kHabitColumns) + " FROM habits WHERE user_id = ? AND id = ?",
      {user, id});
  if (!row) return std::nullopt;
  return habit_from_row(*row);
}

// This insert leaves deleted_at unset. sort_order and both timestamps come from the caller.
void insert_habit(db::Session& s, const std::string& user, const Habit& h) {
  s.execute(
      "INSERT INTO habits (id, user_id, name, icon, start_date, waiting_since, settled_at, "
      "sort_order, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {h.id, user, h.name, opt(h.icon), h.start_date, opt(h.waiting_since), opt(h.settled_at),
       h.sort_order, h.created_at, h.updated_at});
}

// Rewrites every editable column, so the caller passes the full merged habit. created_at and
// deleted_at are left untouched.
void update_habit(db::Session& s, const std::string& user, const Habit& h) {
  s.execute(
      "UPDATE habits SET name = ?, icon = ?, start_date = ?, waiting_since = ?, settled_at = ?, "
      "sort_order = ?, updated_at = ? WHERE user_id = ? AND id = ?",
      {h.name, opt(h.icon), h.start_date, opt(h.waiting_since), opt(h.settled_at), h.sort_order,
       h.updated_at, user, h.id});
}

std::int64_t next_sort_order(db::Session& s, const std::string& user) {
  auto row = s.query_one(
      "SELECT MAX(sort_order) FROM habits WHERE user_id = ? AND deleted_at IS NULL", {user});
  // Only live habits count. With none, the first order is 0; otherwise the order follows the
  // largest through util::next_in_order.
  if (!row || row->is_null(0)) return 0;
  return util::next_in_order(row->integer(0));
}

// A soft-deleted habit is not reordered.
void set_sort_order(db::Session& s, const std::string& user, const std::string& id,
                    std::int64_t sort_order, const std::string& stamp) {
  s.execute(
      "UPDATE habits SET sort_order = ?, updated_at = ? WHERE user_id = ? AND id = ? AND "
      "deleted_at IS NULL",
      {sort_order, stamp, user, id});
}

// Soft-deletes the habit and all its child rows with a single stamp. Rows already deleted keep
// their earlier stamp.
void delete_habit(db::Session& s, const std::string& user, const std::string& id,
                  const std::string& stamp) {
  for (const char* table :
       {"habits", "habit_schedules", "habit_archive_periods", "habit_entries"}) {
    // The habits table is keyed by id, the child tables by habit_id.
    const std::string key = std::string(table) == "habits" ? "id" : "habit_id";
    s.execute(std::string("UPDATE ") + table +
                  " SET deleted_at = ?, updated_at = ? WHERE user_id = ? AND " + key +
                  " = ? AND deleted_at IS NULL",
              {stamp, stamp, user, id});
  }
}

std::vector<Schedule> live_schedules(db::Session& s, const std::string& user,
                                     const std::string& habit_id) {
  std::vector<Schedule> out;
  for (const auto& r :
       s.query("SELECT " + db::select_list(kScheduleColumns) +
                   " FROM habit_schedules WHERE user_id = ? AND habit_id = ? AND deleted_at IS "
                   "NULL ORDER BY effective_from, id",
               {user, habit_id})) {
    out.push_back({r.text(schedule_at("id")), r.text(schedule_at("habit_id")),
                   r.text(schedule_at("frequency")), r.integer(schedule_at("target")),
                   r.text(schedule_at("effective_from"))});
  }
  return out;
}

// Pairs the owning habit id with whether the schedule is live (deleted_at NULL). Returns nullopt
// only when no row with the id exists, deleted or not.
std::optional<std::pair<std::string, bool>> schedule_owner(db::Session& s, const std::string& user,
                                                           const std::string& id) {
  auto row = s.query_one(
      "SELECT habit_id, deleted_at FROM habit_schedules WHERE user_id = ? AND id = ?", {user, id});
  if (!row) return std::nullopt;
  return std::make_pair(row->text(0), row->is_null(1));
}

void put_schedule(db::Session& s, const std::string& user, const Schedule& sc,
                  const std::string& stamp) {
  // Soft-deletes any other live schedule of the same habit on the same effective_from, so one live
  // schedule per habit and day remains.
  s.execute(
      "UPDATE habit_schedules SET deleted_at = ?, updated_at = ? WHERE user_id = ? AND habit_id "
      "= ? AND effective_from = ? AND id <> ? AND deleted_at IS NULL",
      {stamp, stamp, user, sc.habit_id, sc.effective_from, sc.id});
  const auto changed = s.execute(
      "UPDATE habit_schedules SET frequency = ?, target = ?, effective_from = ?, updated_at = ? "
      "WHERE user_id = ? AND id = ?",
      {sc.frequency, sc.target, sc.effective_from, stamp, user, sc.id});
  // A change count of 0 means no row with this id exists for the user, so the schedule is
  // inserted.
  if (changed == 0) {
    s.execute(
        "INSERT INTO habit_schedules (id, user_id, habit_id, frequency, target, effective_from, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {sc.id, user, sc.habit_id, sc.frequency, sc.target, sc.effective_from, stamp, stamp});
  }
}

// Sorted like the nested archive periods in the habit's JSON.
std::vector<ArchivePeriod> live_archive_periods(db::Session& s, const std::string& user,
                                                const std::string& habit_id) {
  std::vector<ArchivePeriod> out;
  for (const auto& r :
       s.query("SELECT " + db::select_list(kPeriodColumns) +
                   " FROM habit_archive_periods WHERE user_id = ? AND habit_id = ? AND deleted_at "
                   "IS NULL ORDER BY archived_from, id",
               {user, habit_id})) {
    out.push_back({r.text(period_at("id")), r.text(period_at("archived_from")),
                   r.optional_text(period_at("restored_from"))});
  }
  return out;
}

void insert_archive_period(db::Session& s, const std::string& user, const std::string& habit_id,
                           const ArchivePeriod& p, const std::string& stamp) {
  s.execute(
      "INSERT INTO habit_archive_periods (id, user_id, habit_id, archived_from, restored_from, "
      "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
      {p.id, user, habit_id, p.archived_from, opt(p.restored_from), stamp, stamp});
}

void end_archive_period(db::Session& s, const std::string& user, const std::string& id,
                        const std::string& restored_from, const std::string& stamp) {
  // Matches by id alone, whatever the row's deleted_at.
  s.execute(
      "UPDATE habit_archive_periods SET restored_from = ?, updated_at = ? WHERE user_id = ? AND "
      "id = ?",
      {restored_from, stamp, user, id});
}

void delete_archive_period(db::Session& s, const std::string& user, const std::string& id,
                           const std::string& stamp) {
  s.execute(
      "UPDATE habit_archive_periods SET deleted_at = ?, updated_at = ? WHERE user_id = ? AND id = "
      "?",
      {stamp, stamp, user, id});
}

// Entry values are read as integers and kept as doubles, which entry_value floors back. The
// schedules already arrive sorted from SQL; the stable re-sort keeps ties in their id order.
HabitRules rules_of(db::Session& s, const std::string& user, const Habit& h) {
  HabitRules r;
  r.start_date = h.start_date;
  for (const auto& sc : live_schedules(s, user, h.id)) {
    r.schedules.push_back({sc.frequency, sc.target, sc.effective_from});
  }
  for (const auto& p : live_archive_periods(s, user, h.id)) {
    r.archive_periods.push_back({p.archived_from, p.restored_from});
  }
  for (const auto& e :
       s.query("SELECT period_type, period_start, value FROM habit_entries WHERE user_id = ? AND "
               "habit_id = ? AND deleted_at IS NULL",
               {user, h.id})) {
    // Keyed by (period_type, period_start), the same pair entry_value looks up.
    r.entries[{e.text(0), e.text(1)}] = static_cast<double>(e.integer(2));
  }
  sort_schedules(r);
  return r;
}

json::object put_entry(db::Session& s, const std::string& user, const EntryWrite& e,
                       const std::string& stamp) {
  // Upserts by habit, period type and period start, not by id. An existing row, even a
  // soft-deleted one, is revived with the new value.
  const auto changed = s.execute(
      "UPDATE habit_entries SET value = ?, updated_at = ?, deleted_at = NULL WHERE user_id = ? "
      "AND habit_id = ? AND period_type = ? AND period_start = ?",
      {e.value, stamp, user, e.habit_id, e.period_type, e.period_start});
  if (changed == 0) {
    // Another habit's entry may hold the id the app made; keep both by giving this one a new id.
    const bool taken =
        s.query_one("SELECT 1 FROM habit_entries WHERE user_id = ? AND id = ?", {user, e.id})
            .has_value();
    // A new row keeps the app's created_at when one was sent, and otherwise uses this write's
    // stamp.
    s.execute(
        "INSERT INTO habit_entries (id, user_id, habit_id, period_type, period_start, value, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {taken ? crypto::new_uuid_v7() : e.id, user, e.habit_id, e.period_type, e.period_start,
         e.value, e.created_at.empty() ? stamp : e.created_at, stamp});
  }
  // Reads the row back by its period key, because its id may differ from e.id.
  return db::record(*s.query_one("SELECT " + db::select_list(kEntryColumns) +
                                     " FROM habit_entries WHERE user_id = ? AND habit_id = ? AND "
                                     "period_type = ? AND period_start = ?",
                                 {user, e.habit_id, e.period_type, e.period_start}),
                    kEntryColumns);
}

// Keyset pagination over rows ordered by (period_start, id). The query asks for limit + 1 rows,
// and an extra row means another page exists. With limit 50 and 51 rows back, 50 are returned and
// the cursor is row 50's period_start and id joined by "~".
EntryPage list_entries(db::Session& s, const std::string& user, const std::string& from,
                       const std::string& to, std::size_t limit,
                       const std::optional<std::pair<std::string, std::string>>& after) {
  std::string sql = "SELECT " + db::select_list(kEntryColumns) +
                    " FROM habit_entries WHERE user_id = ? AND deleted_at IS NULL AND "
                    "period_start >= ? AND period_start <= ?";
  std::vector<db::Value> params{user, from, to};
  if (after) {
    // Keeps only rows strictly after the cursor pair: a later period_start, or the same start with
    // a larger id.
    sql += " AND (period_start > ? OR (period_start = ? AND id > ?))";
    params.insert(params.end(), {after->first, after->first, after->second});
  }
  sql += " ORDER BY period_start, id LIMIT ?";
  params.emplace_back(static_cast<std::int64_t>(limit + 1));
  EntryPage page;
  const auto rows = s.query(sql, params);
  for (std::size_t i = 0; i < rows.size() && i < limit; ++i) {
    page.data.push_back(db::record(rows[i], kEntryColumns));
  }
  if (rows.size() > limit) {
    const auto& last = rows[limit - 1];
    page.next_cursor = last.text(entry_at("period_start")) + "~" + last.text(entry_at("id"));
  }
  return page;
}

json::array load_habits(db::Session& s, const std::string& user) {
  json::array out;
  for (const auto& r : s.query("SELECT " + db::select_list(kHabitColumns) +
                                   " FROM habits WHERE user_id = ? AND deleted_at IS NULL ORDER "
                                   "BY sort_order, created_at, id",
                               {user})) {
    // Ties in sort_order fall back to created_at, then id, so the order is fixed.
    out.push_back(with_children(s, user, r));
  }
  return out;
}

json::object load_habit(db::Session& s, const std::string& user, const std::string& id) {
  auto row = s.query_one(
      "SELECT " + db::select_list(kHabitColumns) + " FROM habits WHERE user_id = ? AND id = ?",
      {user, id});
  // The habit row is read whatever its deleted_at, while its children are still filtered to live
  // rows.
  return with_children(s, user, *row);
}

void register_feed(sync::FeedRegistry& feed) {
  // Each table's rows reach the feed as the habit's own reads show them.
  for (const auto& [name, columns] :
       {std::pair{"habits", std::span<const db::Column>(kHabitColumns)},
        std::pair{"habit_schedules", std::span<const db::Column>(kScheduleColumns)},
        std::pair{"habit_archive_periods", std::span<const db::Column>(kPeriodColumns)},
        std::pair{"habit_entries", std::span<const db::Column>(kEntryColumns)}}) {
    // The lambda copies the span, which points at the column arrays; those have static storage, so
    // it outlives any registration.
    feed.add({name, db::select_list(columns),
              [cols = columns](const db::Row& r) { return db::record(r, cols); }});
  }
}

}  // namespace qm::habits
