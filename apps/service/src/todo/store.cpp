/*
 * SQL for the board's tables, with every statement filtered by user_id. Two per-transaction caches
 * live on db::Session: memo holds the first list's id, and tallies holds the live to-do count,
 * which inserts and deletes adjust once it has been counted. Deleting is soft: deleted_at and
 * updated_at take the change stamp. The board reads skip tombstones, while find_todo and
 * find_study_todo still see them. load_board assembles the board's JSON, and register_feed gives
 * the four tables to the change feed.
 */
#include "todo/store.hpp"

#include "base/crypto/crypto.hpp"
#include "sync/clock.hpp"

namespace qm::todo {

namespace json = boost::json;

namespace {

// Maps an unset value to SQL NULL.
db::Value opt(const std::optional<std::string>& v) {
  return v ? db::Value(*v) : db::Value(nullptr);
}
db::Value opt(const std::optional<std::int64_t>& v) {
  return v ? db::Value(*v) : db::Value(nullptr);
}
db::Value study_value(const Todo& t, std::string StudyLink::*field) {
  // Reads one field of the study link through a member pointer; a to-do without a link writes NULL
  // to all three study columns.
  return t.study ? db::Value((*t.study).*field) : db::Value(nullptr);
}

}  // namespace

namespace {

// The first list, read once per transaction: every write of a batch needs it.
// Only ensure_list makes lists, and it notes the one it made.
std::string first_list_memo(const std::string& user) {
  return "todo.first_list:" + user;
}

}  // namespace

std::optional<std::string> first_list_id(db::Session& s, const std::string& user) {
  const auto key = first_list_memo(user);
  // The memo is only filled when a list is found, so an account without lists queries again on
  // each call until ensure_list makes one.
  if (auto it = s.memo.find(key); it != s.memo.end()) return std::any_cast<std::string>(it->second);
  // The first list is the live one with the lowest position, the oldest winning a tie.
  auto row = s.query_one(
      "SELECT id FROM todo_lists WHERE user_id = ? AND deleted_at IS NULL ORDER BY position, "
      "created_at LIMIT 1",
      {user});
  if (!row) return std::nullopt;
  s.memo[key] = row->text(0);
  return row->text(0);
}

std::string ensure_list(db::Session& s, const std::string& user, const std::string& locale,
                        bool* created) {
  // created is reset first, so the caller sees true only when this call inserted the list.
  if (created) *created = false;
  if (auto id = first_list_id(s, user)) return *id;
  if (created) *created = true;
  const auto stamp = sync::change_stamp(s, user);
  const auto id = crypto::new_uuid_v7();
  // The new list takes position 0 and its name from the locale: "de" gets the German name, and
  // every other locale the English one.
  s.execute(
      "INSERT INTO todo_lists (id, user_id, name, position, color, created_at, updated_at) "
      "VALUES (?, ?, ?, 0, NULL, ?, ?)",
      {id, user, std::string(locale == "de" ? "Meine Liste" : "My list"), stamp, stamp});
  // Memoized right away, so first_list_id and list_exists in the same transaction see it without a
  // query.
  s.memo[first_list_memo(user)] = id;
  return id;
}

bool list_exists(db::Session& s, const std::string& user, const std::string& list_id) {
  // The first list is live, or it would not be the first.
  if (auto it = s.memo.find(first_list_memo(user));
      it != s.memo.end() && std::any_cast<const std::string&>(it->second) == list_id) {
    return true;
  }
  // Deleted lists do not count.
  return s
      .query_one("SELECT 1 FROM todo_lists WHERE user_id = ? AND id = ? AND deleted_at IS NULL",
                 {user, list_id})
      .has_value();
}

namespace {

// The live to-dos, counted once per transaction and kept up to date by the
// writes below: a batch of new to-dos would otherwise count the board again
// for each.
std::string live_tally(const std::string& user) {
  return "todos.live:" + user;
}

void adjust_live(db::Session& s, const std::string& user, std::int64_t by) {
  // Only adjusts a count already taken; if none is cached, the next count_todos query already sees
  // the write.
  if (auto it = s.tallies.find(live_tally(user)); it != s.tallies.end()) it->second += by;
}

}  // namespace

std::int64_t count_todos(db::Session& s, const std::string& user) {
  const auto key = live_tally(user);
  // The cached count is returned as is, so it is right only if every insert and delete in the
  // transaction goes through this file.
  if (auto it = s.tallies.find(key); it != s.tallies.end()) return it->second;
  const auto n =
      s.query_one("SELECT COUNT(*) FROM todos WHERE user_id = ? AND deleted_at IS NULL", {user})
          ->integer(0);
  s.tallies[key] = n;
  return n;
}

std::optional<Todo> find_todo(db::Session& s, const std::string& user, const std::string& id) {
  auto row = s.query_one(
      "SELECT " + db::select_list(kTodoColumns) + " FROM todos WHERE user_id = ? AND id = ?",
      {user, id});
  if (!row) return std::nullopt;
  return todo_from_row(*row);
}

std::optional<Todo> find_study_todo(db::Session& s, const std::string& user,
                                    const std::string& task_id) {
  // A task may have tombstoned to-dos as well as a live one; the live row sorts first.
  auto row = s.query_one("SELECT " + db::select_list(kTodoColumns) +
                             " FROM todos WHERE user_id = ? AND study_task_id = ? "
                             "ORDER BY deleted_at IS NULL DESC LIMIT 1",
                         {user, task_id});
  if (!row) return std::nullopt;
  return todo_from_row(*row);
}

void relabel_study_todos(db::Session& s, const std::string& user, const std::string& topic_id,
                         const std::string& topic_name, const std::string& stamp) {
  // Rows already showing the name are skipped, so their updated_at is not bumped for nothing.
  s.execute(
      "UPDATE todos SET study_topic_name = ?, updated_at = ? WHERE user_id = ? AND "
      "study_topic_id = ? AND deleted_at IS NULL AND study_topic_name <> ?",
      {topic_name, stamp, user, topic_id, topic_name});
}

void insert_todo(db::Session& s, const std::string& user, const Todo& t) {
  s.execute(
      "INSERT INTO todos (id, user_id, list_id, kind, title, note, priority, due_date, due_time, "
      "remind_before, focus_date, position, completed_at, created_at, updated_at, study_task_id, "
      "study_topic_id, study_topic_name) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
      "?, ?)",
      {t.id, user, t.list_id, t.kind, t.title, opt(t.note), t.priority, opt(t.due_date),
       opt(t.due_time), opt(t.remind_before), opt(t.focus_date), t.position, opt(t.completed_at),
       t.created_at, t.updated_at, study_value(t, &StudyLink::task_id),
       study_value(t, &StudyLink::topic_id), study_value(t, &StudyLink::topic_name)});
  // Inserting a row that is already tombstoned leaves the live count alone.
  if (!t.deleted_at) adjust_live(s, user, 1);
}

void update_todo(db::Session& s, const std::string& user, const Todo& t, bool moved) {
  std::vector<db::Value> values{t.list_id,
                                t.kind,
                                t.title,
                                opt(t.note),
                                t.priority,
                                opt(t.due_date),
                                opt(t.due_time),
                                opt(t.remind_before),
                                opt(t.focus_date),
                                opt(t.completed_at),
                                t.updated_at,
                                study_value(t, &StudyLink::task_id),
                                study_value(t, &StudyLink::topic_id),
                                study_value(t, &StudyLink::topic_name)};
  if (moved) values.emplace_back(t.position);
  // user and id go last because the WHERE placeholders follow every SET placeholder, including the
  // optional position.
  values.emplace_back(user);
  values.emplace_back(t.id);
  // The board order's index is rewritten for every column an UPDATE names,
  // changed or not: a to-do that keeps its place leaves its position out.
  constexpr std::string_view fields =
      "UPDATE todos SET list_id = ?, kind = ?, title = ?, note = ?, priority = ?, due_date = ?, "
      "due_time = ?, remind_before = ?, focus_date = ?, completed_at = ?, updated_at = ?, "
      "study_task_id = ?, study_topic_id = ?, study_topic_name = ?";
  // Both statements are built once and reused for every call.
  static const std::string keep = std::string(fields) + " WHERE user_id = ? AND id = ?";
  static const std::string move =
      std::string(fields) + ", position = ? WHERE user_id = ? AND id = ?";
  s.execute(moved ? move : keep, values);
}

std::vector<std::string> delete_todo(db::Session& s, const std::string& user, const std::string& id,
                                     const std::string& stamp) {
  std::vector<std::string> steps;
  // The step ids are collected before tombstoning, since the deleted_at filter would miss them
  // afterwards.
  for (const auto& r :
       s.query("SELECT id FROM todo_steps WHERE user_id = ? AND todo_id = ? AND deleted_at IS NULL",
               {user, id})) {
    steps.push_back(r.text(0));
  }
  // The live count drops by the number that execute gives back for an UPDATE matching only a live
  // row, so deleting a tombstone leaves the tally as it is.
  adjust_live(
      s, user,
      -s.execute("UPDATE todos SET deleted_at = ?, updated_at = ? WHERE user_id = ? AND id = ? "
                 "AND deleted_at IS NULL",
                 {stamp, stamp, user, id}));
  // Steps take the same stamp as their to-do.
  s.execute(
      "UPDATE todo_steps SET deleted_at = ?, updated_at = ? WHERE user_id = ? AND todo_id = ? "
      "AND deleted_at IS NULL",
      {stamp, stamp, user, id});
  return steps;
}

json::object load_board(db::Session& s, const std::string& user, const std::string& today) {
  json::array lists, todos, steps;
  for (const auto& r : s.query("SELECT " + db::select_list(kListColumns) +
                                   " FROM todo_lists WHERE user_id = ? AND deleted_at IS NULL "
                                   "ORDER BY position, created_at",
                               {user})) {
    lists.push_back(db::record(r, kListColumns));
  }
  for (const auto& r : s.query("SELECT " + db::select_list(kTodoColumns) +
                                   " FROM todos WHERE user_id = ? AND deleted_at IS NULL "
                                   "ORDER BY position, created_at",
                               {user})) {
    todos.push_back(to_json(todo_from_row(r)));
  }
  for (const auto& r : s.query("SELECT " + db::select_list(kStepColumns) +
                                   " FROM todo_steps WHERE user_id = ? AND deleted_at IS NULL "
                                   "ORDER BY todo_id, position",
                               {user})) {
    steps.push_back(db::record(r, kStepColumns));
  }
  // When today has no day record, a blank one for today's date stands in, so the board always has
  // a day.
  json::value day = json::object{
      {"date", today}, {"energy", nullptr}, {"slots", nullptr}, {"reviewed_at", nullptr}};
  if (auto r = s.query_one("SELECT " + db::select_list(kDayColumns) +
                               " FROM todo_days WHERE user_id = ? AND date = ? AND deleted_at "
                               "IS NULL",
                           {user, today})) {
    day = db::record(*r, kDayColumns);
  }
  return {{"today", today},
          {"lists", std::move(lists)},
          {"todos", std::move(todos)},
          {"steps", std::move(steps)},
          {"day", std::move(day)}};
}

void register_feed(sync::FeedRegistry& feed) {
  feed.add({"todo_lists", db::select_list(kListColumns),
            [](const db::Row& r) { return db::record(r, kListColumns); }});
  feed.add({"todos", db::select_list(kTodoColumns),
            [](const db::Row& r) { return to_json(todo_from_row(r)); }});
  feed.add({"todo_steps", db::select_list(kStepColumns),
            [](const db::Row& r) { return db::record(r, kStepColumns); }});
  feed.add({"todo_days", db::select_list(kDayColumns),
            [](const db::Row& r) { return db::record(r, kDayColumns); }});
}

}  // namespace qm::todo
