#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>

#include "base/db/database.hpp"

namespace qm::todo {

// A to-do's link to a task of the study desk.
struct StudyLink {
  std::string task_id;
  std::string topic_id;
  std::string topic_name;
};

// One to-do as stored; optional fields are null in the record.
struct Todo {
  std::string id;
  std::string list_id;
  std::string kind = "todo";
  std::string title;
  std::optional<std::string> note;
  std::string priority = "normal";
  std::optional<std::string> due_date;
  std::optional<std::string> due_time;
  std::optional<std::int64_t> remind_before;
  std::optional<std::string> focus_date;
  std::int64_t position = 0;
  std::optional<std::string> completed_at;
  std::optional<StudyLink> study;
  std::string created_at;
  std::string updated_at;
  std::optional<std::string> deleted_at;
};

boost::json::object to_json(const Todo& todo);

// The select lists and row shapes shared by the board and the change feed.
extern const char* const kTodoColumns;
extern const char* const kListColumns;
extern const char* const kStepColumns;
extern const char* const kDayColumns;
Todo todo_from_row(const db::Row& row);
boost::json::object list_json(const db::Row& row);
boost::json::object step_json(const db::Row& row);
boost::json::object day_json(const db::Row& row);

}  // namespace qm::todo
