#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>

#include "base/db/columns.hpp"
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

// The board's tables as the board and the change feed read them. Lists,
// steps and days answer their rows as they stand (db::record); a to-do
// gathers its study link into one member.
inline constexpr db::Column kTodoColumns[] = {
    {"id"},
    {"list_id"},
    {"kind"},
    {"title"},
    {"note", db::Type::text, true},
    {"priority"},
    {"due_date", db::Type::text, true},
    {"due_time", db::Type::text, true},
    {"remind_before", db::Type::integer, true},
    {"focus_date", db::Type::text, true},
    {"position", db::Type::integer},
    {"completed_at", db::Type::text, true},
    {"created_at"},
    {"updated_at"},
    {"deleted_at", db::Type::text, true},
    {"study_task_id", db::Type::text, true},
    {"study_topic_id", db::Type::text, true},
    {"study_topic_name", db::Type::text, true},
};
inline constexpr db::Column kListColumns[] = {
    {"id"},
    {"name"},
    {"position", db::Type::integer},
    {"color", db::Type::text, true},
    {"created_at"},
    {"updated_at"},
    {"deleted_at", db::Type::text, true},
};
inline constexpr db::Column kStepColumns[] = {
    {"id"},
    {"todo_id"},
    {"title"},
    {"position", db::Type::integer},
    {"completed_at", db::Type::text, true},
    {"created_at"},
    {"updated_at"},
    {"deleted_at", db::Type::text, true},
};
inline constexpr db::Column kDayColumns[] = {
    {"id"},
    {"date"},
    {"energy", db::Type::text, true},
    {"slots", db::Type::integer, true},
    {"reviewed_at", db::Type::text, true},
    {"created_at"},
    {"updated_at"},
    {"deleted_at", db::Type::text, true},
};

// A row read with kTodoColumns.
Todo todo_from_row(const db::Row& row);

}  // namespace qm::todo
