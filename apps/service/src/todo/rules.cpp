#include "todo/rules.hpp"

#include <cctype>
#include <cstdlib>
#include <tuple>

#include "accounts/rules.hpp"
#include "base/util/dates.hpp"
#include "base/util/numbers.hpp"

namespace qm::todo {

namespace json = boost::json;

namespace {

// Exact, case-sensitive match: "High" is not a priority.
bool one_of(const std::string& v, std::initializer_list<const char*> set) {
  for (const auto* s : set) {
    if (v == s) return true;
  }
  return false;
}

}  // namespace

TodoFields decode_fields(const json::object& body) {
  // What a write may set, and the rest of the to-do record, which the service
  // keeps itself: a client sending a whole to-do back is not refused for it.
  // A study link among them is read back, never taken: the study desk makes
  // and keeps its links.
  static const std::initializer_list<const char*> known = {
      "id",       "title",        "note",          "kind",       "list_id",   "priority",
      "due_date", "due_time",     "remind_before", "focus_date", "position",  "completed",
      "study",    "completed_at", "created_at",    "updated_at", "deleted_at"};
  http::BodyReader d(body);
  for (const auto& [key, value] : body) {
    bool ok = false;
    for (const auto* k : known) ok = ok || key == k;
    // Each unknown key is reported under its own name, and the loop goes on to the remaining keys.
    if (!ok) d.fail(std::string(key), "This field cannot be changed here.");
  }
  TodoFields f;
  f.title = d.text("title", false);
  if (f.title && *f.title) {
    // The title is counted and stored trimmed: "  " counts 0 characters and fails, and a
    // 201-character title fails.
    auto trimmed = accounts::trim(**f.title);
    const auto n = http::characters(trimmed);
    if (n == 0)
      d.fail("title", "Please fill in this field.");
    else if (n > kTitleMax)
      d.fail("title", "Please keep the title under 200 characters.");
    f.title = std::optional<std::string>{std::move(trimmed)};
  }
  f.note = d.text("note", true);
  if (f.note && *f.note) {
    if (http::characters(**f.note) > kNoteMax)
      d.fail("note", "Please keep the note under 2,000 characters.");
    // The length check runs on the untrimmed note; a whitespace-only note is then turned into
    // null, so apply_fields clears the stored note.
    if (accounts::trim(**f.note).empty()) f.note = std::optional<std::string>{};
  }
  f.kind = d.text("kind", false);
  if (f.kind && *f.kind && !one_of(**f.kind, {"todo", "appointment", "birthday", "reminder"})) {
    d.fail("kind", "The kind is one of todo, appointment, birthday and reminder.");
  }
  f.list_id = d.text("list_id", true);
  f.priority = d.text("priority", false);
  if (f.priority && *f.priority && !one_of(**f.priority, {"high", "normal", "low"})) {
    d.fail("priority", "The priority is one of high, normal and low.");
  }
  // due_date and focus_date share one check and one message.
  for (auto [key, field] :
       {std::pair{"due_date", &f.due_date}, std::pair{"focus_date", &f.focus_date}}) {
    *field = d.text(key, true);
    if (*field && **field && !util::parse_date(***field))
      d.fail(key, "A date YYYY-MM-DD is expected.");
  }
  f.due_time = d.text("due_time", true);
  if (f.due_time && *f.due_time && !util::is_clock_time(**f.due_time)) {
    d.fail("due_time", "A time HH:MM is expected.");
  }
  f.remind_before = d.integer("remind_before", true);
  if (f.remind_before && *f.remind_before &&
      (**f.remind_before < 0 || **f.remind_before > kRemindBeforeMax)) {
    d.fail("remind_before", "A reminder is at most a week before.");
  }
  f.position = d.integer("position", false);
  if (f.position && *f.position && !util::is_safe_integer(**f.position)) {
    d.fail("position", "The position is too large.");
  }
  // completed is read straight from the body: a null or a string is refused, and an absent key
  // leaves it unset.
  if (const auto* c = body.if_contains("completed")) {
    if (!c->is_bool())
      d.fail("completed", "True or false is expected.");
    else
      f.completed = c->as_bool();
  }
  d.finish();
  return f;
}

void apply_fields(Todo& t, const TodoFields& f, const std::string& now) {
  // A null title, kind, priority or position is ignored, while null note, dates, time and reminder
  // clear the stored value.
  if (f.title && *f.title) t.title = **f.title;
  if (f.note) t.note = *f.note;
  if (f.kind && *f.kind) t.kind = **f.kind;
  if (f.priority && *f.priority) t.priority = **f.priority;
  if (f.position && *f.position) t.position = **f.position;
  if (f.due_date) {
    t.due_date = *f.due_date;
    if (!t.due_date) {
      t.due_time.reset();
      t.remind_before.reset();
    }
  }
  if (f.due_time) {
    t.due_time = *f.due_time;
    if (!t.due_time) t.remind_before.reset();
  }
  if (f.remind_before) t.remind_before = *f.remind_before;
  if (f.focus_date) t.focus_date = *f.focus_date;
  if (f.completed) {
    // Ticking an already ticked to-do keeps its first completion time; unticking clears it.
    if (!*f.completed)
      t.completed_at.reset();
    else if (!t.completed_at)
      t.completed_at = now;
  }
}

void check_todo(const Todo& t, const std::string& today, const TodoFields& sent) {
  auto fail = [](const char* field, const char* code, const char* message) {
    throw http::ProblemError(http::validation_failed({{field, {message}}}, code));
  };
  if (t.due_time && !t.due_date) fail("due_time", "todo_time_without_day", "A time needs a day.");
  if (t.remind_before && !t.due_time) {
    fail("remind_before", "todo_reminder_without_time", "A reminder needs a time.");
  }
  if (t.kind == "birthday" && !t.due_date) {
    fail("due_date", "todo_birthday_without_day", "A birthday needs its day.");
  }
  if (t.focus_date && t.kind != "todo") {
    fail("focus_date", "todo_focus_only_todos", "Only to-dos can stand in “Today only this”.");
  }
  // Dates are YYYY-MM-DD text, so the range test below compares strings, which orders them like
  // days.
  const auto first = util::add_days(today, -kMaxDaysAway);
  const auto last = util::add_days(today, kMaxDaysAway);
  for (const auto& [field, date, was_sent] :
       {std::tuple{"due_date", t.due_date, sent.due_date.has_value()},
        std::tuple{"focus_date", t.focus_date, sent.focus_date.has_value()}}) {
    // Only dates sent in this change are bounded, so a to-do with an old due date can still be
    // renamed or ticked.
    if (was_sent && date && (*date < first || *date > last)) {
      fail(field, "todo_day_out_of_range", "That day is too far away.");
    }
  }
}

}  // namespace qm::todo
