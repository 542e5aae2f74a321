#include "todo/board.hpp"

namespace qm::todo {

namespace json = boost::json;

const char* const kTodoColumns =
    "id, list_id, kind, title, note, priority, due_date, due_time, remind_before, focus_date, "
    "position, completed_at, created_at, updated_at, deleted_at, study_task_id, study_topic_id, "
    "study_topic_name";
const char* const kListColumns = "id, name, position, color, created_at, updated_at, deleted_at";
const char* const kStepColumns =
    "id, todo_id, title, position, completed_at, created_at, updated_at, deleted_at";
const char* const kDayColumns =
    "id, date, energy, slots, reviewed_at, created_at, updated_at, deleted_at";

namespace {

json::value opt(const std::optional<std::string>& v) {
  return v ? json::value(*v) : json::value(nullptr);
}
json::value opt(const std::optional<std::int64_t>& v) {
  return v ? json::value(*v) : json::value(nullptr);
}

}  // namespace

json::object to_json(const Todo& t) {
  return {{"id", t.id},
          {"list_id", t.list_id},
          {"kind", t.kind},
          {"title", t.title},
          {"note", opt(t.note)},
          {"priority", t.priority},
          {"due_date", opt(t.due_date)},
          {"due_time", opt(t.due_time)},
          {"remind_before", opt(t.remind_before)},
          {"focus_date", opt(t.focus_date)},
          {"position", t.position},
          {"completed_at", opt(t.completed_at)},
          {"created_at", t.created_at},
          {"updated_at", t.updated_at},
          {"deleted_at", opt(t.deleted_at)},
          {"study", t.study ? json::value(json::object{{"task_id", t.study->task_id},
                                                       {"topic_id", t.study->topic_id},
                                                       {"topic_name", t.study->topic_name}})
                            : json::value(nullptr)}};
}

Todo todo_from_row(const db::Row& r) {
  Todo t;
  t.id = r.text(0);
  t.list_id = r.text(1);
  t.kind = r.text(2);
  t.title = r.text(3);
  t.note = r.optional_text(4);
  t.priority = r.text(5);
  t.due_date = r.optional_text(6);
  t.due_time = r.optional_text(7);
  t.remind_before = r.optional_integer(8);
  t.focus_date = r.optional_text(9);
  t.position = r.integer(10);
  t.completed_at = r.optional_text(11);
  t.created_at = r.text(12);
  t.updated_at = r.text(13);
  t.deleted_at = r.optional_text(14);
  if (!r.is_null(15)) {
    t.study =
        StudyLink{r.text(15), r.optional_text(16).value_or(""), r.optional_text(17).value_or("")};
  }
  return t;
}

json::object list_json(const db::Row& r) {
  return {{"id", r.text(0)},
          {"name", r.text(1)},
          {"position", r.integer(2)},
          {"color", opt(r.optional_text(3))},
          {"created_at", r.text(4)},
          {"updated_at", r.text(5)},
          {"deleted_at", opt(r.optional_text(6))}};
}

json::object step_json(const db::Row& r) {
  return {{"id", r.text(0)},
          {"todo_id", r.text(1)},
          {"title", r.text(2)},
          {"position", r.integer(3)},
          {"completed_at", opt(r.optional_text(4))},
          {"created_at", r.text(5)},
          {"updated_at", r.text(6)},
          {"deleted_at", opt(r.optional_text(7))}};
}

json::object day_json(const db::Row& r) {
  return {{"id", r.text(0)},
          {"date", r.text(1)},
          {"energy", opt(r.optional_text(2))},
          {"slots", opt(r.optional_integer(3))},
          {"reviewed_at", opt(r.optional_text(4))},
          {"created_at", r.text(5)},
          {"updated_at", r.text(6)},
          {"deleted_at", opt(r.optional_text(7))}};
}

}  // namespace qm::todo
