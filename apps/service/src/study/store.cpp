/*
 * Reads and writes the study desk's tables: areas, topics, tasks, sessions, exams and the
 * per-account desk row holding the last plan. Every statement is filtered by user_id, so a row of
 * another account behaves as missing. Deletes only set deleted_at and updated_at to the stamp; the
 * find functions report that flag rather than hiding the row, while the library, detail and list
 * loaders skip deleted rows. Rows become JSON through the column tables and db::record, with
 * stored 0/1 flags turned into booleans; sessions are read into a Session with its SessionClock
 * and rendered by session_json at a given now.
 */
#include "study/store.hpp"

#include "base/db/columns.hpp"

namespace qm::study {

namespace json = boost::json;

namespace {

// Each opt overload binds an unset value as SQL NULL; instants are written as util::format_utc
// text.
db::Value opt(const std::optional<std::string>& v) {
  return v ? db::Value(*v) : db::Value(nullptr);
}
db::Value opt(const std::optional<std::int64_t>& v) {
  return v ? db::Value(*v) : db::Value(nullptr);
}
db::Value opt(const std::optional<util::Instant>& v) {
  return v ? db::Value(util::format_utc(*v)) : db::Value(nullptr);
}
db::Value flag(bool v) {
  return std::int64_t{v ? 1 : 0};
}
// Text that util::parse_iso rejects reads as the default Instant rather than as none.
util::Instant instant(const std::string& text) {
  return util::parse_iso(text).value_or(util::Instant{});
}
// For nullable columns: NULL stays none, and unparseable text also becomes none.
std::optional<util::Instant> instant(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return util::parse_iso(*text);
}

// A stored 0 or 1 as the flag the record shows.
void as_flag(json::object& record, std::string_view key) {
  auto& v = record.at(key);
  // Only integers change: a stored 1 shows as true, 0 as false, and a NULL passed stays null.
  if (v.is_int64()) v = v.as_int64() != 0;
}

// db::record maps a row by position, so each table's order must match the select list built from
// it. The columns flagged true are the ones the writes below may leave NULL.
constexpr db::Column kAreaColumns[] = {
    {"id"},
    {"name"},
    {"icon", db::Type::text, true},
    {"sort_order", db::Type::integer},
    {"created_at"},
    {"updated_at"},
};

// A topic's library fields; the two counts come from its task rows.
constexpr db::Column kTopicColumns[] = {
    {"id"},
    {"area_id"},
    {"name"},
    {"status"},
    {"sort_order", db::Type::integer},
    {"total_seconds", db::Type::integer},
    {"tasks_total", db::Type::integer},
    {"tasks_done", db::Type::integer},
    {"last_worked_at"},
    {"created_at"},
    {"updated_at"},
};
// Read after the kTopicColumns positions in one_topic_select's result, starting at index
// size(kTopicColumns), which is 11.
constexpr db::Column kWorkspaceColumns[] = {
    {"goal"},
    {"known"},
    {"unclear"},
    {"next_time"},
};

constexpr db::Column kTaskColumns[] = {
    {"id"},
    {"topic_id"},
    {"title"},
    {"done", db::Type::integer},
    {"done_at", db::Type::text, true},
    {"sort_order", db::Type::integer},
    {"created_at"},
    {"updated_at"},
};

constexpr db::Column kSessionColumns[] = {
    {"id"},
    {"topic_id"},
    {"goal"},
    {"state"},
    {"plan_intervals", db::Type::integer, true},
    {"plan_focus_seconds", db::Type::integer, true},
    {"plan_break_seconds", db::Type::integer, true},
    {"started_at"},
    {"elapsed_seconds", db::Type::integer},
    {"running_since", db::Type::text, true},
    {"paused_at", db::Type::text, true},
    {"last_command_at"},
    {"ended_at", db::Type::text, true},
    {"duration_seconds", db::Type::integer, true},
    {"counted", db::Type::integer},
    {"deleted_at", db::Type::text, true},
};

constexpr db::Column kExamColumns[] = {
    {"id"},
    {"name"},
    {"exam_date"},
    {"exam_time", db::Type::text, true},
    {"area_id", db::Type::text, true},
    {"location", db::Type::text, true},
    {"note", db::Type::text, true},
    {"show_countdown", db::Type::integer},
    {"result", db::Type::text, true},
    {"passed", db::Type::integer, true},
    {"created_at"},
    {"updated_at"},
};

// The live topics with their to-do counts, from the rows of the tasks.
std::string topic_select(std::string_view where) {
  // The caller binds user twice, first for the task subquery and then for the topics. `where` is
  // appended after the deleted_at filter, so it must start with a space and either an AND
  // condition or ORDER BY. COALESCE gives a topic with no live tasks the counts 0 and 0.
  return "SELECT t.id, t.area_id, t.name, t.status, t.sort_order, t.total_seconds, "
         "COALESCE(c.total, 0), COALESCE(c.done, 0), t.last_worked_at, t.created_at, "
         "t.updated_at FROM study_topics t LEFT JOIN (SELECT topic_id, COUNT(*) AS total, "
         "COUNT(CASE WHEN done = 1 THEN 1 END) AS done FROM study_tasks WHERE user_id = ? AND "
         "deleted_at IS NULL GROUP BY topic_id) c ON c.topic_id = t.id WHERE t.user_id = ? AND "
         "t.deleted_at IS NULL" +
         std::string(where);
}

// The topic's tasks only, counted where they are.
std::string one_topic_select() {
  // Binds user, then topic id. The counts are correlated subqueries over that one topic's live
  // tasks, and the four workspace texts follow the kTopicColumns positions.
  return "SELECT t.id, t.area_id, t.name, t.status, t.sort_order, t.total_seconds, "
         "(SELECT COUNT(*) FROM study_tasks k WHERE k.user_id = t.user_id AND k.topic_id = t.id "
         "AND k.deleted_at IS NULL), (SELECT COUNT(*) FROM study_tasks k WHERE k.user_id = "
         "t.user_id AND k.topic_id = t.id AND k.deleted_at IS NULL AND k.done = 1), "
         "t.last_worked_at, t.created_at, t.updated_at, t.goal, t.known, t.unclear, t.next_time "
         "FROM study_topics t WHERE t.user_id = ? AND t.id = ? AND t.deleted_at IS NULL";
}

json::object task_of(const db::Row& row) {
  auto task = db::record(row, kTaskColumns);
  as_flag(task, "done");
  return task;
}

json::object exam_of(const db::Row& row) {
  auto exam = db::record(row, kExamColumns);
  as_flag(exam, "show_countdown");
  as_flag(exam, "passed");
  return exam;
}

Session session_of(const db::Row& row) {
  // Columns are looked up by name in kSessionColumns, so this follows any reordering of that
  // table.
  constexpr std::span<const db::Column> c = kSessionColumns;
  Session out;
  out.id = row.text(db::index_of(c, "id"));
  out.topic_id = row.text(db::index_of(c, "topic_id"));
  out.goal = row.text(db::index_of(c, "goal"));
  out.state = row.text(db::index_of(c, "state"));
  // The plan exists only when plan_intervals is non-NULL; the focus and break seconds are then
  // read as required integers.
  if (auto n = row.optional_integer(db::index_of(c, "plan_intervals"))) {
    out.clock.plan = Plan{*n, row.integer(db::index_of(c, "plan_focus_seconds")),
                          row.integer(db::index_of(c, "plan_break_seconds"))};
  }
  out.clock.elapsed = row.integer(db::index_of(c, "elapsed_seconds"));
  out.clock.running_since = instant(row.optional_text(db::index_of(c, "running_since")));
  out.clock.paused_at = instant(row.optional_text(db::index_of(c, "paused_at")));
  out.started_at = instant(row.text(db::index_of(c, "started_at")));
  out.last_command_at = instant(row.text(db::index_of(c, "last_command_at")));
  out.ended_at = instant(row.optional_text(db::index_of(c, "ended_at")));
  out.duration_seconds = row.optional_integer(db::index_of(c, "duration_seconds"));
  out.counted = row.integer(db::index_of(c, "counted")) != 0;
  out.deleted = !row.is_null(db::index_of(c, "deleted_at"));
  return out;
}

// The next place at the end of an account's rows of `table`.
std::int64_t next_order(db::Session& s, std::string_view table, const std::string& user) {
  // Counts every row of the account, deleted ones included, so a deleted row's place is not
  // reused: stored orders 0, 1 and 4 give 5, and no rows give -1 + 1 = 0. The table name is one of
  // the literals passed by this file's inserts.
  return s
      .query_one("SELECT COALESCE(MAX(sort_order), -1) + 1 FROM " + std::string(table) +
                     " WHERE user_id = ?",
                 {user})
      ->integer(0);
}

std::string state_of(const SessionClock& clock) {
  // Tells running from paused by running_since alone; an ended state is kept by the callers.
  return clock.running() ? "running" : "paused";
}

}  // namespace

// Areas.

std::optional<AreaHead> find_area(db::Session& s, const std::string& user, const std::string& id) {
  // Deleted areas are still found, with the flag set; nullopt only when the account has no row
  // with that id.
  auto row = s.query_one("SELECT name, deleted_at FROM study_areas WHERE user_id = ? AND id = ?",
                         {user, id});
  if (!row) return std::nullopt;
  return AreaHead{row->text(0), !row->is_null(1)};
}

void insert_area(db::Session& s, const std::string& user, const std::string& id,
                 const AreaInput& in, const std::string& acted, const std::string& stamp) {
  // created_at takes the device's `acted` time while updated_at takes the stamp; the new area goes
  // after every existing one.
  s.execute(
      "INSERT INTO study_areas (id, user_id, name, icon, sort_order, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)",
      {id, user, in.name, opt(in.icon), next_order(s, "study_areas", user), acted, stamp});
}

void update_area(db::Session& s, const std::string& user, const std::string& id,
                 const AreaInput& in, const std::string& stamp) {
  s.execute(
      "UPDATE study_areas SET name = ?, icon = ?, updated_at = ? WHERE user_id = ? AND id = ?",
      {in.name, opt(in.icon), stamp, user, id});
}

void delete_area_row(db::Session& s, const std::string& user, const std::string& id,
                     const std::string& stamp) {
  s.execute("UPDATE study_areas SET deleted_at = ?, updated_at = ? WHERE user_id = ? AND id = ?",
            {stamp, stamp, user, id});
}

// No deleted_at filter, so a deleted area is still loaded; an absent row gives an empty object.
json::object load_area(db::Session& s, const std::string& user, const std::string& id) {
  auto row = s.query_one(
      "SELECT " + db::select_list(kAreaColumns) + " FROM study_areas WHERE user_id = ? AND id = ?",
      {user, id});
  return row ? db::record(*row, kAreaColumns) : json::object{};
}

// Topics.

std::optional<TopicHead> find_topic(db::Session& s, const std::string& user,
                                    const std::string& id) {
  auto row =
      s.query_one("SELECT area_id, name, deleted_at FROM study_topics WHERE user_id = ? AND id = ?",
                  {user, id});
  if (!row) return std::nullopt;
  return TopicHead{row->text(0), row->text(1), !row->is_null(2)};
}

std::vector<std::string> topics_of_area(db::Session& s, const std::string& user,
                                        const std::string& area_id) {
  std::vector<std::string> out;
  for (const auto& row : s.query("SELECT id FROM study_topics WHERE user_id = ? AND area_id = ? "
                                 "AND deleted_at IS NULL ORDER BY sort_order",
                                 {user, area_id})) {
    out.push_back(row.text(0));
  }
  return out;
}

void insert_topic(db::Session& s, const std::string& user, const std::string& id,
                  const TopicInput& in, const std::string& acted, const std::string& stamp) {
  // A new topic starts not_started with no time, empty workspace texts and last_worked_at at
  // `acted`, which is bound a second time for created_at.
  s.execute(
      "INSERT INTO study_topics (id, user_id, area_id, name, status, sort_order, total_seconds, "
      "last_worked_at, goal, known, unclear, next_time, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, 'not_started', ?, 0, ?, '', '', '', '', ?, ?)",
      {id, user, in.area_id, in.name, next_order(s, "study_topics", user), acted, acted, stamp});
}

void update_topic(db::Session& s, const std::string& user, const std::string& id,
                  const TopicInput& in, const std::string& stamp) {
  // Moves the topic to in.area_id and renames it; status, workspace texts and totals are left as
  // they are.
  s.execute(
      "UPDATE study_topics SET area_id = ?, name = ?, updated_at = ? WHERE user_id = ? AND id = ?",
      {in.area_id, in.name, stamp, user, id});
}

void change_topic(db::Session& s, const std::string& user, const std::string& id,
                  const TopicChange& change, const std::string& stamp) {
  // The column's name comes from the fixed set decode_topic_change allows.
  std::string column;
  if (change.field == "status") column = "status";
  for (auto field : kWorkspaceFields) {
    if (change.field == field) column = field;
  }
  // A field outside those five names throws std::logic_error before any SQL is built.
  if (column.empty()) throw std::logic_error("not a topic field");
  s.execute(
      "UPDATE study_topics SET " + column + " = ?, updated_at = ? WHERE user_id = ? AND id = ?",
      {change.value, stamp, user, id});
}

void record_work(db::Session& s, const std::string& user, const std::string& id,
                 std::int64_t seconds, const std::string& at, const std::string& stamp) {
  // Adds the seconds to total_seconds. last_worked_at compares as text and only moves when the
  // stored value sorts before `at`, so work recorded out of order cannot move it back.
  s.execute(
      "UPDATE study_topics SET total_seconds = total_seconds + ?, last_worked_at = CASE WHEN "
      "last_worked_at < ? THEN ? ELSE last_worked_at END, updated_at = ? WHERE user_id = ? AND "
      "id = ?",
      {seconds, at, at, stamp, user, id});
}

void delete_topic_row(db::Session& s, const std::string& user, const std::string& id,
                      const std::string& stamp) {
  s.execute("UPDATE study_topics SET deleted_at = ?, updated_at = ? WHERE user_id = ? AND id = ?",
            {stamp, stamp, user, id});
}

json::object load_topic(db::Session& s, const std::string& user, const std::string& id) {
  auto row = s.query_one(one_topic_select(), {user, id});
  // Only live topics; the trailing workspace columns of the select are ignored here.
  if (!row) return {};
  return db::record(*row, kTopicColumns);
}

json::object load_topic_detail(db::Session& s, const std::string& user, const std::string& id) {
  auto row = s.query_one(one_topic_select(), {user, id});
  if (!row) return {};
  auto topic = db::record(*row, kTopicColumns);
  const auto at = std::size(kTopicColumns);
  // The workspace texts sit right after the kTopicColumns positions, at indexes 11 to 14.
  for (std::size_t i = 0; i < std::size(kWorkspaceColumns); ++i) {
    topic[kWorkspaceColumns[i].name] = row->text(at + i);
  }
  json::array tasks;
  // Live tasks only; created_at and then id break ties in sort_order, so the order is stable.
  for (const auto& r : s.query("SELECT " + db::select_list(kTaskColumns) +
                                   " FROM study_tasks WHERE user_id = ? AND topic_id = ? AND "
                                   "deleted_at IS NULL ORDER BY sort_order, created_at, id",
                               {user, id})) {
    tasks.push_back(task_of(r));
  }
  topic["tasks"] = std::move(tasks);
  return topic;
}

// Tasks.

std::optional<TaskHead> find_task(db::Session& s, const std::string& user, const std::string& id) {
  auto row =
      s.query_one("SELECT topic_id, done, deleted_at FROM study_tasks WHERE user_id = ? AND id = ?",
                  {user, id});
  if (!row) return std::nullopt;
  return TaskHead{row->text(0), row->integer(1) != 0, !row->is_null(2)};
}

std::vector<std::string> tasks_of_topic(db::Session& s, const std::string& user,
                                        const std::string& topic_id) {
  std::vector<std::string> out;
  // Live tasks of the topic, in no set order.
  for (const auto& row : s.query("SELECT id FROM study_tasks WHERE user_id = ? AND topic_id = ? "
                                 "AND deleted_at IS NULL",
                                 {user, topic_id})) {
    out.push_back(row.text(0));
  }
  return out;
}

void insert_task(db::Session& s, const std::string& user, const std::string& id,
                 const TaskInput& in, const std::string& acted, const std::string& stamp) {
  // A task created done gets done_at = acted; otherwise done_at is NULL.
  s.execute(
      "INSERT INTO study_tasks (id, user_id, topic_id, title, done, done_at, sort_order, "
      "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {id, user, in.topic_id, in.title, flag(in.done),
       in.done ? db::Value(acted) : db::Value(nullptr), next_order(s, "study_tasks", user), acted,
       stamp});
}

void update_task(db::Session& s, const std::string& user, const std::string& id,
                 const TaskInput& in, const std::string& acted, const std::string& stamp) {
  // done_at follows the flag: undone clears it, newly done sets it to `acted`, and a task already
  // done keeps its first done time. flag(in.done) is bound twice, for the SET and for the CASE
  // test.
  s.execute(
      "UPDATE study_tasks SET topic_id = ?, title = ?, done = ?, done_at = CASE WHEN ? = 0 THEN "
      "NULL WHEN done_at IS NULL THEN ? ELSE done_at END, updated_at = ? WHERE user_id = ? AND "
      "id = ?",
      {in.topic_id, in.title, flag(in.done), flag(in.done), acted, stamp, user, id});
}

void delete_task_row(db::Session& s, const std::string& user, const std::string& id,
                     const std::string& stamp) {
  s.execute("UPDATE study_tasks SET deleted_at = ?, updated_at = ? WHERE user_id = ? AND id = ?",
            {stamp, stamp, user, id});
}

json::object load_task(db::Session& s, const std::string& user, const std::string& id) {
  auto row = s.query_one(
      "SELECT " + db::select_list(kTaskColumns) + " FROM study_tasks WHERE user_id = ? AND id = ?",
      {user, id});
  // Deleted tasks are loaded too; no row gives an empty object.
  return row ? task_of(*row) : json::object{};
}

// Sessions.

std::optional<Session> find_session(db::Session& s, const std::string& user,
                                    const std::string& id) {
  // Finds deleted sessions as well; Session.deleted tells them apart.
  auto row = s.query_one("SELECT " + db::select_list(kSessionColumns) +
                             " FROM study_sessions WHERE user_id = ? AND id = ?",
                         {user, id});
  if (!row) return std::nullopt;
  return session_of(*row);
}

std::optional<Session> open_session(db::Session& s, const std::string& user) {
  // The same condition as the unique index that holds one open session.
  auto row = s.query_one("SELECT " + db::select_list(kSessionColumns) +
                             " FROM study_sessions WHERE user_id = ? AND state <> 'ended' AND "
                             "deleted_at IS NULL",
                         {user});
  if (!row) return std::nullopt;
  return session_of(*row);
}

void insert_session(db::Session& s, const std::string& user, const Session& v,
                    const std::string& stamp) {
  const auto& plan = v.clock.plan;
  // A new session is never ended or counted: ended_at and duration_seconds are NULL and counted is
  // 0. The three plan columns are all NULL or all set, which session_of relies on when it reads
  // the plan.
  s.execute(
      "INSERT INTO study_sessions (id, user_id, topic_id, goal, state, plan_intervals, "
      "plan_focus_seconds, plan_break_seconds, started_at, elapsed_seconds, running_since, "
      "paused_at, last_command_at, ended_at, duration_seconds, counted, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, NULL, 0, ?, ?)",
      {v.id, user, v.topic_id, v.goal, state_of(v.clock),
       plan ? db::Value(plan->intervals) : db::Value(nullptr),
       plan ? db::Value(plan->focus_seconds) : db::Value(nullptr),
       plan ? db::Value(plan->break_seconds) : db::Value(nullptr), util::format_utc(v.started_at),
       v.clock.elapsed, opt(v.clock.running_since), opt(v.clock.paused_at),
       util::format_utc(v.last_command_at), stamp, stamp});
}

void update_session(db::Session& s, const std::string& user, const Session& v,
                    const std::string& stamp) {
  // Writes the clock, goal, times and outcome, but never the topic, plan or started_at. A session
  // whose state is ended stays ended; any other takes running or paused from its clock.
  s.execute(
      "UPDATE study_sessions SET goal = ?, state = ?, elapsed_seconds = ?, running_since = ?, "
      "paused_at = ?, last_command_at = ?, ended_at = ?, duration_seconds = ?, counted = ?, "
      "updated_at = ? WHERE user_id = ? AND id = ?",
      {v.goal, v.state == "ended" ? std::string("ended") : state_of(v.clock), v.clock.elapsed,
       opt(v.clock.running_since), opt(v.clock.paused_at), util::format_utc(v.last_command_at),
       opt(v.ended_at), opt(v.duration_seconds), flag(v.counted), stamp, user, v.id});
}

void discard_session(db::Session& s, const std::string& user, const std::string& id,
                     const std::string& stamp) {
  // Soft delete through deleted_at, which also takes the session out of open_session's condition.
  s.execute("UPDATE study_sessions SET deleted_at = ?, updated_at = ? WHERE user_id = ? AND id = ?",
            {stamp, stamp, user, id});
}

json::object session_json(const Session& v, util::Instant now) {
  json::object out;
  out["id"] = v.id;
  out["topic_id"] = v.topic_id;
  out["goal"] = v.goal;
  const bool ended = v.state == "ended";
  // An ended session keeps its stored clock; an open one is passed through interval_end at now, so
  // a planned interval that has run out shows as paused without a write. Example: running since
  // 10:00 with 4 × 1500 s and elapsed 0, read at 10:30, shows paused at 10:25 with 1500 seconds.
  const auto clock = ended ? v.clock : interval_end(v.clock, now);
  out["state"] = ended ? "ended" : state_of(clock);
  out["started_at"] = util::format_utc(v.started_at);
  // paused_at is null for ended sessions even when the stored clock has one.
  out["paused_at"] = !ended && clock.paused_at ? json::value(util::format_utc(*clock.paused_at))
                                               : json::value(nullptr);
  out["ended_at"] = v.ended_at ? json::value(util::format_utc(*v.ended_at)) : json::value(nullptr);
  // Ended sessions report their stored duration, or 0 when none is stored; open ones report the
  // focus seconds at now.
  out["elapsed_seconds"] = ended ? v.duration_seconds.value_or(0) : focus_seconds(clock, now);
  out["duration_seconds"] =
      v.duration_seconds ? json::value(*v.duration_seconds) : json::value(nullptr);
  out["counted"] = v.counted;
  if (const auto& p = v.clock.plan) {
    out["plan"] = json::object{{"intervals", p->intervals},
                               {"focus_seconds", p->focus_seconds},
                               {"break_seconds", p->break_seconds}};
  } else {
    out["plan"] = nullptr;
  }
  // The now that all the figures above were computed at.
  out["server_time"] = util::format_utc(now);
  return out;
}

void remember_plan(db::Session& s, const std::string& user, const Plan& plan,
                   const std::string& stamp) {
  const auto intervals = plan.intervals;
  // The desk keeps the plan in whole minutes: 1500 and 300 seconds are stored as 25 and 5.
  const auto focus = plan.focus_seconds / 60;
  const auto pause = plan.break_seconds / 60;
  // Updates the account's desk row and returns when a row changed; only an account without one
  // gets an insert.
  if (s.execute("UPDATE study_desks SET plan_intervals = ?, plan_focus_minutes = ?, "
                "plan_break_minutes = ?, updated_at = ? WHERE user_id = ?",
                {intervals, focus, pause, stamp, user}) > 0) {
    return;
  }
  s.execute(
      "INSERT INTO study_desks (user_id, plan_intervals, plan_focus_minutes, plan_break_minutes, "
      "updated_at) VALUES (?, ?, ?, ?, ?)",
      {user, intervals, focus, pause, stamp});
}

json::object load_library(db::Session& s, const std::string& user, util::Instant now) {
  json::array areas;
  // Live areas in sort order, with created_at and id as tie-breaks.
  for (const auto& row : s.query("SELECT " + db::select_list(kAreaColumns) +
                                     " FROM study_areas WHERE user_id = ? AND deleted_at IS NULL "
                                     "ORDER BY sort_order, created_at, id",
                                 {user})) {
    areas.push_back(db::record(row, kAreaColumns));
  }
  json::array topics;
  for (const auto& row :
       s.query(topic_select(" ORDER BY t.sort_order, t.created_at, t.id"), {user, user})) {
    topics.push_back(db::record(row, kTopicColumns));
  }
  json::object library{{"areas", std::move(areas)}, {"topics", std::move(topics)}};
  const auto open = open_session(s, user);
  // open_session gives null when the account has no session that is neither ended nor deleted.
  library["open_session"] = open ? json::value(session_json(*open, now)) : json::value(nullptr);
  if (auto plan = s.query_one("SELECT plan_intervals, plan_focus_minutes, plan_break_minutes FROM "
                              "study_desks WHERE user_id = ?",
                              {user})) {
    // last_plan is left out of the object, not set to null, when the account has no desk row.
    library["last_plan"] = json::object{{"intervals", plan->integer(0)},
                                        {"focus_minutes", plan->integer(1)},
                                        {"break_minutes", plan->integer(2)}};
  }
  return library;
}

// Exams.

std::optional<ExamHead> find_exam(db::Session& s, const std::string& user, const std::string& id) {
  auto row =
      s.query_one("SELECT deleted_at FROM study_exams WHERE user_id = ? AND id = ?", {user, id});
  if (!row) return std::nullopt;
  // Only whether the exam is deleted; nullopt when the account has no such row.
  return ExamHead{!row->is_null(0)};
}

void save_exam(db::Session& s, const std::string& user, const std::string& id, const ExamInput& in,
               const std::string& acted, const std::string& stamp) {
  // An unset passed is stored as NULL, not as 0.
  const db::Value passed = in.passed ? flag(*in.passed) : db::Value(nullptr);
  // Update first; only when no row changed is the exam inserted, with created_at = acted. Both
  // statements write the same fields, so a PUT creates and replaces alike.
  if (s.execute("UPDATE study_exams SET name = ?, exam_date = ?, exam_time = ?, area_id = ?, "
                "location = ?, note = ?, show_countdown = ?, result = ?, passed = ?, "
                "updated_at = ? WHERE user_id = ? AND id = ?",
                {in.name, in.exam_date, opt(in.exam_time), opt(in.area_id), opt(in.location),
                 opt(in.note), flag(in.show_countdown), opt(in.result), passed, stamp, user, id}) >
      0) {
    return;
  }
  s.execute(
      "INSERT INTO study_exams (id, user_id, name, exam_date, exam_time, area_id, location, "
      "note, show_countdown, result, passed, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {id, user, in.name, in.exam_date, opt(in.exam_time), opt(in.area_id), opt(in.location),
       opt(in.note), flag(in.show_countdown), opt(in.result), passed, acted, stamp});
}

void delete_exam_row(db::Session& s, const std::string& user, const std::string& id,
                     const std::string& stamp) {
  s.execute("UPDATE study_exams SET deleted_at = ?, updated_at = ? WHERE user_id = ? AND id = ?",
            {stamp, stamp, user, id});
}

void release_exams(db::Session& s, const std::string& user, const std::string& area_id,
                   const std::string& stamp) {
  // Detaches the area's live exams by setting area_id to NULL; deleted exams keep theirs.
  s.execute(
      "UPDATE study_exams SET area_id = NULL, updated_at = ? WHERE user_id = ? AND area_id = ? "
      "AND deleted_at IS NULL",
      {stamp, user, area_id});
}

json::object load_exam(db::Session& s, const std::string& user, const std::string& id) {
  auto row = s.query_one(
      "SELECT " + db::select_list(kExamColumns) + " FROM study_exams WHERE user_id = ? AND id = ?",
      {user, id});
  // Deleted exams are loaded too; no row gives an empty object.
  return row ? exam_of(*row) : json::object{};
}

json::array load_exams(db::Session& s, const std::string& user) {
  // By day, then by time with untimed exams after the timed ones, then by name.
  json::array out;
  // The COALESCE applies only to ordering; exam_time stays NULL in the returned record, and id is
  // the last tie-break.
  for (const auto& row : s.query("SELECT " + db::select_list(kExamColumns) +
                                     " FROM study_exams WHERE user_id = ? AND deleted_at IS NULL "
                                     "ORDER BY exam_date, COALESCE(exam_time, '99'), name, id",
                                 {user})) {
    out.push_back(exam_of(row));
  }
  return out;
}

}  // namespace qm::study
