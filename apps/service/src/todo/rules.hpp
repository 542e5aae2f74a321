#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>

#include "base/http/body_reader.hpp"
#include "base/http/problem.hpp"
#include "base/util/dates.hpp"
#include "todo/board.hpp"

namespace qm::todo {

// Fields of a create or update, as sent. Outer optional: was the field sent;
// inner optional: was it null.
using http::Sent;

struct TodoFields {
  Sent<std::string> title;
  Sent<std::string> note;
  Sent<std::string> kind;
  Sent<std::string> list_id;
  Sent<std::string> priority;
  Sent<std::string> due_date;
  Sent<std::string> due_time;
  Sent<std::int64_t> remind_before;
  Sent<std::string> focus_date;
  Sent<std::int64_t> position;
  std::optional<bool> completed;
};

// A day further than this from today is refused (todo_day_out_of_range).
inline constexpr int kMaxDaysAway = util::kMaxDaysAway;
inline constexpr std::size_t kTitleMax = 200;
inline constexpr std::size_t kNoteMax = 2000;
inline constexpr std::int64_t kRemindBeforeMax = 10080;  // a week, in minutes

// Reads the body's fields, checking each one's type and form; unknown fields
// and malformed values answer 422 with field errors.
TodoFields decode_fields(const boost::json::object& body);

// Applies `fields` to `todo` the way the app does for a queued change: a date
// set to null clears the time, a time set to null clears the reminder, and
// `completed` ticks (keeping an earlier completion time) or unticks.
void apply_fields(Todo& todo, const TodoFields& fields, const std::string& now);

// The rules a stored to-do must meet; fails with the rule's code. The day
// bound applies to dates this change sets, so an old to-do can still be ticked.
void check_todo(const Todo& todo, const std::string& today, const TodoFields& sent);

}  // namespace qm::todo
