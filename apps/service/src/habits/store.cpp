#include "habits/store.hpp"

#include "base/crypto/crypto.hpp"
#include "base/util/numbers.hpp"

namespace qm::habits {

namespace json = boost::json;

namespace {

const char* const kHabitColumns =
    "id, name, icon, start_date, waiting_since, settled_at, sort_order, created_at, updated_at, "
    "deleted_at";
const char* const kScheduleColumns =
    "id, habit_id, frequency, target, effective_from, created_at, updated_at, deleted_at";
const char* const kPeriodColumns =
    "id, habit_id, archived_from, restored_from, created_at, updated_at, deleted_at";
const char* const kEntryColumns =
    "id, habit_id, period_type, period_start, value, created_at, updated_at, deleted_at";

db::Value opt(const std::optional<std::string>& v) {
  return v ? db::Value(*v) : db::Value(nullptr);
}
json::value jopt(const std::optional<std::string>& v) {
  return v ? json::value(*v) : json::value(nullptr);
}

Habit habit_from_row(const db::Row& r) {
  Habit h;
  h.id = r.text(0);
  h.name = r.text(1);
  h.icon = r.optional_text(2);
  h.start_date = r.text(3);
  h.waiting_since = r.optional_text(4);
  h.settled_at = r.optional_text(5);
  h.sort_order = r.integer(6);
  h.created_at = r.text(7);
  h.updated_at = r.text(8);
  h.deleted_at = r.optional_text(9);
  return h;
}

json::object habit_row_json(const db::Row& r) {
  const auto h = habit_from_row(r);
  return {{"id", h.id},
          {"name", h.name},
          {"icon", jopt(h.icon)},
          {"start_date", h.start_date},
          {"waiting_since", jopt(h.waiting_since)},
          {"settled_at", jopt(h.settled_at)},
          {"sort_order", h.sort_order},
          {"created_at", h.created_at},
          {"updated_at", h.updated_at},
          {"deleted_at", jopt(h.deleted_at)}};
}

json::object schedule_json(const db::Row& r) {
  return {{"id", r.text(0)},
          {"habit_id", r.text(1)},
          {"frequency", r.text(2)},
          {"target", r.integer(3)},
          {"effective_from", r.text(4)},
          {"created_at", r.text(5)},
          {"updated_at", r.text(6)},
          {"deleted_at", jopt(r.optional_text(7))}};
}

json::object period_json(const db::Row& r) {
  return {{"id", r.text(0)},
          {"habit_id", r.text(1)},
          {"archived_from", r.text(2)},
          {"restored_from", jopt(r.optional_text(3))},
          {"created_at", r.text(4)},
          {"updated_at", r.text(5)},
          {"deleted_at", jopt(r.optional_text(6))}};
}

json::object entry_json(const db::Row& r) {
  return {{"id", r.text(0)},          {"habit_id", r.text(1)},
          {"period_type", r.text(2)}, {"period_start", r.text(3)},
          {"value", r.integer(4)},    {"created_at", r.text(5)},
          {"updated_at", r.text(6)},  {"deleted_at", jopt(r.optional_text(7))}};
}

json::object with_children(db::Session& s, const std::string& user, const db::Row& r) {
  auto habit = habit_row_json(r);
  const auto id = r.text(0);
  json::array schedules, periods;
  for (const auto& row :
       s.query(std::string("SELECT ") + kScheduleColumns +
                   " FROM habit_schedules WHERE user_id = ? AND habit_id = ? AND deleted_at IS "
                   "NULL ORDER BY effective_from, id",
               {user, id})) {
    schedules.push_back(schedule_json(row));
  }
  for (const auto& row :
       s.query(std::string("SELECT ") + kPeriodColumns +
                   " FROM habit_archive_periods WHERE user_id = ? AND habit_id = ? AND deleted_at "
                   "IS NULL ORDER BY archived_from, id",
               {user, id})) {
    periods.push_back(period_json(row));
  }
  habit["schedules"] = std::move(schedules);
  habit["archive_periods"] = std::move(periods);
  return habit;
}

}  // namespace

std::optional<Habit> find_habit(db::Session& s, const std::string& user, const std::string& id) {
  auto row = s.query_one(
      std::string("SELECT ") + kHabitColumns + " FROM habits WHERE user_id = ? AND id = ?",
      {user, id});
  if (!row) return std::nullopt;
  return habit_from_row(*row);
}

void insert_habit(db::Session& s, const std::string& user, const Habit& h) {
  s.execute(
      "INSERT INTO habits (id, user_id, name, icon, start_date, waiting_since, settled_at, "
      "sort_order, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {h.id, user, h.name, opt(h.icon), h.start_date, opt(h.waiting_since), opt(h.settled_at),
       h.sort_order, h.created_at, h.updated_at});
}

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
  if (!row || row->is_null(0)) return 0;
  return util::next_in_order(row->integer(0));
}

void set_sort_order(db::Session& s, const std::string& user, const std::string& id,
                    std::int64_t sort_order, const std::string& stamp) {
  s.execute(
      "UPDATE habits SET sort_order = ?, updated_at = ? WHERE user_id = ? AND id = ? AND "
      "deleted_at IS NULL",
      {sort_order, stamp, user, id});
}

void delete_habit(db::Session& s, const std::string& user, const std::string& id,
                  const std::string& stamp) {
  for (const char* table :
       {"habits", "habit_schedules", "habit_archive_periods", "habit_entries"}) {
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
       s.query("SELECT id, habit_id, frequency, target, effective_from FROM habit_schedules WHERE "
               "user_id = ? AND habit_id = ? AND deleted_at IS NULL ORDER BY effective_from, id",
               {user, habit_id})) {
    out.push_back({r.text(0), r.text(1), r.text(2), r.integer(3), r.text(4)});
  }
  return out;
}

std::optional<std::pair<std::string, bool>> schedule_owner(db::Session& s, const std::string& user,
                                                           const std::string& id) {
  auto row = s.query_one(
      "SELECT habit_id, deleted_at FROM habit_schedules WHERE user_id = ? AND id = ?", {user, id});
  if (!row) return std::nullopt;
  return std::make_pair(row->text(0), row->is_null(1));
}

void put_schedule(db::Session& s, const std::string& user, const Schedule& sc,
                  const std::string& stamp) {
  s.execute(
      "UPDATE habit_schedules SET deleted_at = ?, updated_at = ? WHERE user_id = ? AND habit_id "
      "= ? AND effective_from = ? AND id <> ? AND deleted_at IS NULL",
      {stamp, stamp, user, sc.habit_id, sc.effective_from, sc.id});
  const auto changed = s.execute(
      "UPDATE habit_schedules SET frequency = ?, target = ?, effective_from = ?, updated_at = ? "
      "WHERE user_id = ? AND id = ?",
      {sc.frequency, sc.target, sc.effective_from, stamp, user, sc.id});
  if (changed == 0) {
    s.execute(
        "INSERT INTO habit_schedules (id, user_id, habit_id, frequency, target, effective_from, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {sc.id, user, sc.habit_id, sc.frequency, sc.target, sc.effective_from, stamp, stamp});
  }
}

std::vector<ArchivePeriod> live_archive_periods(db::Session& s, const std::string& user,
                                                const std::string& habit_id) {
  std::vector<ArchivePeriod> out;
  for (const auto& r :
       s.query("SELECT id, archived_from, restored_from FROM habit_archive_periods WHERE user_id = "
               "? AND habit_id = ? AND deleted_at IS NULL ORDER BY archived_from, id",
               {user, habit_id})) {
    out.push_back({r.text(0), r.text(1), r.optional_text(2)});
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
    r.entries[{e.text(0), e.text(1)}] = static_cast<double>(e.integer(2));
  }
  sort_schedules(r);
  return r;
}

json::object put_entry(db::Session& s, const std::string& user, const EntryWrite& e,
                       const std::string& stamp) {
  const auto changed = s.execute(
      "UPDATE habit_entries SET value = ?, updated_at = ?, deleted_at = NULL WHERE user_id = ? "
      "AND habit_id = ? AND period_type = ? AND period_start = ?",
      {e.value, stamp, user, e.habit_id, e.period_type, e.period_start});
  if (changed == 0) {
    // Another habit's entry may hold the id the app made; keep both by giving this one a new id.
    const bool taken =
        s.query_one("SELECT 1 FROM habit_entries WHERE user_id = ? AND id = ?", {user, e.id})
            .has_value();
    s.execute(
        "INSERT INTO habit_entries (id, user_id, habit_id, period_type, period_start, value, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {taken ? crypto::new_uuid_v7() : e.id, user, e.habit_id, e.period_type, e.period_start,
         e.value, e.created_at.empty() ? stamp : e.created_at, stamp});
  }
  return entry_json(*s.query_one(std::string("SELECT ") + kEntryColumns +
                                     " FROM habit_entries WHERE user_id = ? AND habit_id = ? AND "
                                     "period_type = ? AND period_start = ?",
                                 {user, e.habit_id, e.period_type, e.period_start}));
}

EntryPage list_entries(db::Session& s, const std::string& user, const std::string& from,
                       const std::string& to, std::size_t limit,
                       const std::optional<std::pair<std::string, std::string>>& after) {
  std::string sql = std::string("SELECT ") + kEntryColumns +
                    " FROM habit_entries WHERE user_id = ? AND deleted_at IS NULL AND "
                    "period_start >= ? AND period_start <= ?";
  std::vector<db::Value> params{user, from, to};
  if (after) {
    sql += " AND (period_start > ? OR (period_start = ? AND id > ?))";
    params.insert(params.end(), {after->first, after->first, after->second});
  }
  sql += " ORDER BY period_start, id LIMIT ?";
  params.emplace_back(static_cast<std::int64_t>(limit + 1));
  EntryPage page;
  const auto rows = s.query(sql, params);
  for (std::size_t i = 0; i < rows.size() && i < limit; ++i) {
    page.data.push_back(entry_json(rows[i]));
  }
  if (rows.size() > limit) {
    page.next_cursor = rows[limit - 1].text(3) + "~" + rows[limit - 1].text(0);
  }
  return page;
}

json::array load_habits(db::Session& s, const std::string& user) {
  json::array out;
  for (const auto& r : s.query(std::string("SELECT ") + kHabitColumns +
                                   " FROM habits WHERE user_id = ? AND deleted_at IS NULL ORDER "
                                   "BY sort_order, created_at, id",
                               {user})) {
    out.push_back(with_children(s, user, r));
  }
  return out;
}

json::object load_habit(db::Session& s, const std::string& user, const std::string& id) {
  auto row = s.query_one(
      std::string("SELECT ") + kHabitColumns + " FROM habits WHERE user_id = ? AND id = ?",
      {user, id});
  return with_children(s, user, *row);
}

void register_feed(sync::FeedRegistry& feed) {
  feed.add({"habits", kHabitColumns, habit_row_json});
  feed.add({"habit_schedules", kScheduleColumns, schedule_json});
  feed.add({"habit_archive_periods", kPeriodColumns, period_json});
  feed.add({"habit_entries", kEntryColumns, entry_json});
}

}  // namespace qm::habits
