// The to-do rules against the case table the web app's tests read too, so a
// queued change shows what the service will store, and the limits agree.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <fstream>
#include <sstream>

#include "base/http/problem.hpp"
#include "todo/rules.hpp"

namespace {

namespace json = boost::json;
using namespace qm::todo;

// Parses the JSON case table at the path `QM_TODO_CASES` once, on the first call, and keeps it in
// a function-local static so every test reads the same object. A missing file or a top level that
// is not an object makes `parse` or `as_object` throw inside whichever test asks first.
const json::object& cases() {
  static const json::object table = [] {
    std::ifstream in(QM_TODO_CASES);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str()).as_object();
  }();
  return table;
}

// Treats an absent key and a JSON null alike as unset, so the table may write either. Any other
// non-string value makes `as_string` throw.
std::optional<std::string> opt_str(const json::object& o, const char* key) {
  const auto* v = o.if_contains(key);
  if (!v || v->is_null()) return std::nullopt;
  return std::string(v->as_string());
}

// A to-do with the case's fields over an undated, open plain one.
Todo todo_of(const json::object& fields) {
  Todo t;
  t.id = "a";
  t.list_id = "inbox";
  t.title = opt_str(fields, "title").value_or("x");
  t.kind = opt_str(fields, "kind").value_or("todo");
  t.priority = opt_str(fields, "priority").value_or("normal");
  t.note = opt_str(fields, "note");
  t.due_date = opt_str(fields, "due_date");
  t.due_time = opt_str(fields, "due_time");
  t.focus_date = opt_str(fields, "focus_date");
  t.completed_at = opt_str(fields, "completed_at");
  if (const auto* r = fields.if_contains("remind_before"); r && !r->is_null()) {
    t.remind_before = r->as_int64();
  }
  return t;
}

// Reads a field back through `to_json`, so each expectation is checked against the stored JSON
// spelling rather than the struct member. A key that `to_json` leaves out reads as null, so an
// expected null also passes when the field is omitted.
json::value field_of(const Todo& t, std::string_view key) {
  const auto record = to_json(t);
  const auto* v = record.if_contains(key);
  return v ? *v : json::value(nullptr);
}

std::string label(const json::value& c) {
  return std::string(c.at("name").as_string());
}

TEST(TodoRules, ShareTheLimitsWithTheApp) {
  const auto& limits = cases().at("limits").as_object();
  EXPECT_EQ(limits.at("title").as_int64(), static_cast<std::int64_t>(kTitleMax));
  EXPECT_EQ(limits.at("note").as_int64(), static_cast<std::int64_t>(kNoteMax));
}

// Changes go through `decode_fields` as a request body would, then are applied at the case's
// "now". Only the keys listed under "expect" are checked; every other field may hold anything.
TEST(TodoRules, ApplyAChangeAsTheAppShowsItQueued) {
  for (const auto& c : cases().at("apply").as_array()) {
    auto t = todo_of(c.at("todo").as_object());
    apply_fields(t, decode_fields(c.at("changes").as_object()),
                 std::string(c.at("now").as_string()));
    for (const auto& [key, expected] : c.at("expect").as_object()) {
      EXPECT_EQ(field_of(t, key), expected) << label(c) << ": " << key;
    }
  }
}

// An empty code means `check_todo` returned, which matches a null "code" in the table. Any
// exception other than `ProblemError` escapes and fails the test. Every check case shares the one
// "check_today" date.
TEST(TodoRules, RefuseWhatAStoredToDoMayNotBe) {
  const std::string today(cases().at("check_today").as_string());
  for (const auto& c : cases().at("check").as_array()) {
    const auto t = todo_of(c.at("todo").as_object());
    const auto sent = decode_fields(c.at("sent").as_object());
    std::string code;
    try {
      check_todo(t, today, sent);
    } catch (const qm::http::ProblemError& e) {
      code = e.problem().code;
    }
    const auto& expected = c.at("code");
    EXPECT_EQ(code, expected.is_null() ? "" : std::string(expected.as_string())) << label(c);
  }
}

}  // namespace
