#include "todo/store.hpp"

#include "base/crypto/crypto.hpp"
#include "sync/clock.hpp"

namespace qm::todo {

namespace json = boost::json;

namespace {

db::Value opt(const std::optional<std::string>& v) {
  return v ? db::Value(*v) : db::Value(nullptr);
}
db::Value opt(const std::optional<std::int64_t>& v) {
  return v ? db::Value(*v) : db::Value(nullptr);
}
db::Value study_value(const Todo& t, std::string StudyLink::*field) {
  return t.study ? db::Value((*t.study).*field) : db::Value(nullptr);
}

}  // namespace

std::optional<std::string> first_list_id(db::Session& s, const std::string& user) {
  auto row = s.query_one(
      "SELECT id FROM todo_lists WHERE user_id = ? AND deleted_at IS NULL ORDER BY position, "
      "created_at LIMIT 1",
      {user});
  if (!row) return std::nullopt;
  return row->text(0);
}

std::string ensure_list(db::Session& s, const std::string& user, const std::string& locale) {
  if (auto id = first_list_id(s, user)) return *id;
  const auto stamp = sync::change_stamp(s);
  const auto id = crypto::new_uuid_v7();
  s.execute(
      "INSERT INTO todo_lists (id, user_id, name, position, color, created_at, updated_at) "
      "VALUES (?, ?, ?, 0, NULL, ?, ?)",
      {id, user, std::string(locale == "de" ? "Meine Liste" : "My list"), stamp, stamp});
  return id;
}

bool list_exists(db::Session& s, const std::string& user, const std::string& list_id) {
  return s
      .query_one("SELECT 1 FROM todo_lists WHERE user_id = ? AND id = ? AND deleted_at IS NULL",
                 {user, list_id})
      .has_value();
}

std::int64_t count_todos(db::Session& s, const std::string& user) {
  return s.query_one("SELECT COUNT(*) FROM todos WHERE user_id = ? AND deleted_at IS NULL", {user})
      ->integer(0);
}

std::optional<Todo> find_todo(db::Session& s, const std::string& user, const std::string& id) {
  auto row = s.query_one(
      std::string("SELECT ") + kTodoColumns + " FROM todos WHERE user_id = ? AND id = ?",
      {user, id});
  if (!row) return std::nullopt;
  return todo_from_row(*row);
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
}

void update_todo(db::Session& s, const std::string& user, const Todo& t) {
  s.execute(
      "UPDATE todos SET list_id = ?, kind = ?, title = ?, note = ?, priority = ?, due_date = ?, "
      "due_time = ?, remind_before = ?, focus_date = ?, position = ?, completed_at = ?, "
      "updated_at = ?, study_task_id = ?, study_topic_id = ?, study_topic_name = ? WHERE user_id = "
      "? AND id = ?",
      {t.list_id, t.kind, t.title, opt(t.note), t.priority, opt(t.due_date), opt(t.due_time),
       opt(t.remind_before), opt(t.focus_date), t.position, opt(t.completed_at), t.updated_at,
       study_value(t, &StudyLink::task_id), study_value(t, &StudyLink::topic_id),
       study_value(t, &StudyLink::topic_name), user, t.id});
}

void delete_todo(db::Session& s, const std::string& user, const std::string& id,
                 const std::string& stamp) {
  s.execute(
      "UPDATE todos SET deleted_at = ?, updated_at = ? WHERE user_id = ? AND id = ? AND "
      "deleted_at IS NULL",
      {stamp, stamp, user, id});
  s.execute(
      "UPDATE todo_steps SET deleted_at = ?, updated_at = ? WHERE user_id = ? AND todo_id = ? "
      "AND deleted_at IS NULL",
      {stamp, stamp, user, id});
}

json::object load_board(db::Session& s, const std::string& user, const std::string& today) {
  json::array lists, todos, steps;
  for (const auto& r : s.query(std::string("SELECT ") + kListColumns +
                                   " FROM todo_lists WHERE user_id = ? AND deleted_at IS NULL "
                                   "ORDER BY position, created_at",
                               {user})) {
    lists.push_back(list_json(r));
  }
  for (const auto& r : s.query(std::string("SELECT ") + kTodoColumns +
                                   " FROM todos WHERE user_id = ? AND deleted_at IS NULL "
                                   "ORDER BY position, created_at",
                               {user})) {
    todos.push_back(to_json(todo_from_row(r)));
  }
  for (const auto& r : s.query(std::string("SELECT ") + kStepColumns +
                                   " FROM todo_steps WHERE user_id = ? AND deleted_at IS NULL "
                                   "ORDER BY todo_id, position",
                               {user})) {
    steps.push_back(step_json(r));
  }
  json::value day = json::object{
      {"date", today}, {"energy", nullptr}, {"slots", nullptr}, {"reviewed_at", nullptr}};
  if (auto r = s.query_one(std::string("SELECT ") + kDayColumns +
                               " FROM todo_days WHERE user_id = ? AND date = ? AND deleted_at "
                               "IS NULL",
                           {user, today})) {
    day = day_json(*r);
  }
  return {{"today", today},
          {"lists", std::move(lists)},
          {"todos", std::move(todos)},
          {"steps", std::move(steps)},
          {"day", std::move(day)}};
}

void register_feed(sync::FeedRegistry& feed) {
  feed.add({"todo_lists", kListColumns, list_json});
  feed.add({"todos", kTodoColumns, [](const db::Row& r) { return to_json(todo_from_row(r)); }});
  feed.add({"todo_steps", kStepColumns, step_json});
  feed.add({"todo_days", kDayColumns, day_json});
}

}  // namespace qm::todo
