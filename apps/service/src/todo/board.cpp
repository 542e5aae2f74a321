#include "todo/board.hpp"

namespace qm::todo {

namespace json = boost::json;

namespace {

json::value opt(const std::optional<std::string>& v) {
  return v ? json::value(*v) : json::value(nullptr);
}
json::value opt(const std::optional<std::int64_t>& v) {
  return v ? json::value(*v) : json::value(nullptr);
}

// Where a to-do's column stands in its select list.
consteval std::size_t at(std::string_view name) {
  // Being consteval, each index is fixed at compile time from kTodoColumns, so reordering that
  // array needs no change in the reads below.
  return db::index_of(kTodoColumns, name);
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
  t.id = r.text(at("id"));
  t.list_id = r.text(at("list_id"));
  t.kind = r.text(at("kind"));
  t.title = r.text(at("title"));
  t.note = r.optional_text(at("note"));
  t.priority = r.text(at("priority"));
  t.due_date = r.optional_text(at("due_date"));
  t.due_time = r.optional_text(at("due_time"));
  t.remind_before = r.optional_integer(at("remind_before"));
  t.focus_date = r.optional_text(at("focus_date"));
  t.position = r.integer(at("position"));
  t.completed_at = r.optional_text(at("completed_at"));
  t.created_at = r.text(at("created_at"));
  t.updated_at = r.text(at("updated_at"));
  t.deleted_at = r.optional_text(at("deleted_at"));
  // The link exists only when study_task_id is set; a missing topic id or name reads as an empty
  // string, as for a row linked before step 4 added those columns.
  if (auto task = r.optional_text(at("study_task_id"))) {
    t.study = StudyLink{*task, r.optional_text(at("study_topic_id")).value_or(""),
                        r.optional_text(at("study_topic_name")).value_or("")};
  }
  return t;
}

}  // namespace qm::todo
