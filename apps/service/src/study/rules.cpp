/*
 * Holds the study desk's pure rules: the session clock arithmetic and the decoders that turn
 * request bodies into checked inputs. pause, resume and focus_seconds each pass the clock through
 * interval_end first, so an interval that ran out before the given moment is settled at its true
 * end before anything else applies. Each decoder reads with one http::BodyReader, records every
 * failing field with d.fail and calls d.finish() last, which refuses the body with all failures
 * together.
 */
#include "study/rules.hpp"

#include <algorithm>

#include "accounts/rules.hpp"
#include "base/util/dates.hpp"
#include "base/util/ids.hpp"
#include "study/messages.hpp"

namespace qm::study {

namespace json = boost::json;

SessionClock interval_end(SessionClock c, util::Instant now) {
  if (!c.running() || !c.plan) return c;
  const auto f = c.plan->focus_seconds;
  // k is the focus total at the end of the current interval, capped at the whole plan. With 4
  // intervals of 1500 s and elapsed 1600, k = min(2 × 1500, 6000) = 3000; an elapsed of exactly
  // 1500 also gives 3000, so running from a boundary counts a full new interval.
  const auto k = std::min((c.elapsed / f + 1) * f, c.plan->intervals * f);
  // The interval ends k − elapsed seconds after running_since, 1400 s in the example, because the
  // elapsed part was counted before the clock started running.
  const auto ends = *c.running_since + std::chrono::seconds(k - c.elapsed);
  if (now < ends) return c;
  c.elapsed = k;
  c.running_since.reset();
  // The pause is dated at the interval's end, not at `now`, so the break that follows starts
  // there.
  c.paused_at = ends;
  return c;
}

std::int64_t focus_seconds(const SessionClock& clock, util::Instant now) {
  const auto c = interval_end(clock, now);
  if (!c.running()) return c.elapsed;
  const auto ran = std::chrono::duration_cast<std::chrono::seconds>(now - *c.running_since);
  return c.elapsed + std::max<std::int64_t>(0, ran.count());
}

SessionClock pause(SessionClock clock, util::Instant at) {
  auto c = interval_end(clock, at);
  if (!c.running()) return c;
  // interval_end has already run with `at`, so the clock is still running here and the focus
  // counted up to `at` is folded into elapsed.
  c.elapsed = focus_seconds(c, at);
  c.running_since.reset();
  c.paused_at = at;
  return c;
}

SessionClock resume(SessionClock clock, util::Instant at) {
  auto c = interval_end(clock, at);
  if (c.running()) return c;
  // A finished plan stays paused: with 4 × 1500 s, an elapsed of 6000 or more cannot be resumed.
  if (c.plan && c.elapsed >= c.plan->intervals * c.plan->focus_seconds) return c;
  // Only running_since moves to `at`; elapsed is unchanged, so time spent paused or in a break
  // never counts.
  c.running_since = at;
  c.paused_at.reset();
  return c;
}

util::Instant command_time(util::Instant at, util::Instant now,
                           std::optional<util::Instant> after) {
  // With now at 12:00, an `at` of 12:05 counts as 12:00, one 30 hours back counts as 24 hours
  // back, and the result is then lifted to `after` when that is later.
  auto t = std::clamp(
      at, now - std::chrono::duration_cast<std::chrono::milliseconds>(kLateCommandWindow), now);
  if (after && t < *after) t = *after;
  return t;
}

namespace {

// A required name: trimmed, then 1 to `max` characters.
std::string name_field(http::BodyReader& d, const char* key, std::size_t max, const char* too_long,
                       const char* missing = message::kNameRequired) {
  auto sent = d.text(key, false);
  if (!sent || !*sent) {
    d.fail(key, missing);
    return {};
  }
  auto name = accounts::trim(**sent);
  // The name is returned even after a failure; the reader keeps the failures and d.finish()
  // refuses the body.
  if (name.empty()) d.fail(key, missing);
  if (http::characters(name) > max) d.fail(key, too_long);
  return name;
}

// An optional text: null, absent or blank read as none; the rest trimmed.
std::optional<std::string> optional_text(http::BodyReader& d, const char* key, std::size_t max,
                                         const char* too_long) {
  auto sent = d.text(key, true);
  if (!sent || !*sent) return std::nullopt;
  auto text = accounts::trim(**sent);
  if (text.empty()) return std::nullopt;
  if (http::characters(text) > max) d.fail(key, too_long);
  return text;
}

// A text that may be empty but not absent or null, kept as sent.
std::string plain_text(http::BodyReader& d, const char* key, std::size_t max,
                       const char* too_long) {
  auto sent = d.text(key, false);
  if (!sent || !*sent) return {};
  if (http::characters(**sent) > max) d.fail(key, too_long);
  return **sent;
}

std::string id_field(http::BodyReader& d, const char* key, const char* unknown) {
  return d.uuid(key, unknown).value_or("");
}

std::optional<util::Instant> instant_field(http::BodyReader& d, const char* key) {
  const auto* v = d.member(key);
  if (v && v->is_string()) {
    if (auto t = util::parse_iso(v->as_string())) return t;
  }
  d.fail(key, message::kIsoTime);
  return std::nullopt;
}

// {intervals, focus_minutes, break_minutes} within the focus timer's ranges,
// or null for a session that simply counts.
std::optional<Plan> plan_field(http::BodyReader& d) {
  const auto* v = d.member("plan");
  if (!v || v->is_null()) return std::nullopt;
  const auto* o = v->if_object();
  auto whole = [&](const char* key, std::int64_t min, std::int64_t max) -> std::optional<int> {
    const auto* n = o ? o->if_contains(key) : nullptr;
    // Only whole JSON integers inside the inclusive range pass; a non-object plan, a missing key
    // or a value such as 25.5 gives none, and any none fails the whole plan with kPlanRange.
    if (!n || !n->is_int64() || n->as_int64() < min || n->as_int64() > max) return std::nullopt;
    return static_cast<int>(n->as_int64());
  };
  const auto intervals = whole("intervals", 1, 12);
  const auto focus = whole("focus_minutes", 5, 180);
  const auto pause = whole("break_minutes", 1, 60);
  if (!intervals || !focus || !pause) {
    d.fail("plan", message::kPlanRange);
    return std::nullopt;
  }
  // Minutes become seconds: {intervals: 4, focus_minutes: 25, break_minutes: 5} gives Plan{4,
  // 1500, 300}.
  return Plan{*intervals, *focus * 60, *pause * 60};
}

}  // namespace

AreaInput decode_area(const json::object& body) {
  http::BodyReader d(body);
  AreaInput in;
  in.name = name_field(d, "name", kAreaNameMax, message::kAtMost80);
  if (const auto* icon = d.member("icon"); icon && !icon->is_null()) {
    in.icon = d.one_of("icon", kIcons, message::kIconUnknown);
  }
  d.finish();
  return in;
}

TopicInput decode_topic(const json::object& body) {
  http::BodyReader d(body);
  TopicInput in;
  in.area_id = id_field(d, "area_id", message::kNoSuchArea);
  in.name = name_field(d, "name", kTopicNameMax, message::kAtMost120);
  d.finish();
  return in;
}

TopicChange decode_topic_change(const json::object& body) {
  http::BodyReader d(body);
  std::vector<std::string_view> sent;
  // Collects which settable keys the body carries; exactly one must be present. With both goal and
  // known sent, each is failed with kOneTopicField; with none, status is failed.
  if (body.contains("status")) sent.push_back("status");
  for (auto field : kWorkspaceFields) {
    if (body.contains(field)) sent.push_back(field);
  }
  if (sent.size() != 1) {
    if (sent.empty()) sent.push_back("status");
    for (auto field : sent) d.fail(std::string(field), message::kOneTopicField);
    d.finish();
  }
  TopicChange change{std::string(sent.front()), {}};
  if (change.field == "status") {
    change.value = d.one_of("status", kStatuses, message::kStatusUnknown).value_or("");
  } else {
    change.value = plain_text(d, change.field.c_str(), kWorkspaceFieldMax, message::kAtMost5000);
  }
  d.finish();
  return change;
}

TaskInput decode_task(const json::object& body) {
  http::BodyReader d(body);
  TaskInput in;
  in.topic_id = id_field(d, "topic_id", message::kNoSuchTopic);
  in.title = name_field(d, "title", kTaskTitleMax, message::kAtMost200, message::kFillIn);
  in.done = d.flag("done").value_or(false);
  d.finish();
  return in;
}

SessionStart decode_session_start(const json::object& body) {
  http::BodyReader d(body);
  SessionStart in;
  in.topic_id = id_field(d, "topic_id", message::kNoSuchTopic);
  in.goal = optional_text(d, "goal", kSessionGoalMax, message::kAtMost500).value_or("");
  in.plan = plan_field(d);
  if (auto at = instant_field(d, "at")) in.at = *at;
  d.finish();
  return in;
}

util::Instant decode_command_at(const json::object& body) {
  http::BodyReader d(body);
  const auto at = instant_field(d, "at");
  d.finish();
  // Dereferenced after d.finish(), which refuses the body when the time failed, so the code relies
  // on only a parsed time reaching this line.
  return *at;
}

std::string decode_session_goal(const json::object& body) {
  http::BodyReader d(body);
  auto goal = optional_text(d, "goal", kSessionGoalMax, message::kAtMost500);
  // The key must be sent, but null or blank is accepted and returns an empty goal.
  if (!d.has("goal")) d.fail("goal", message::kFillIn);
  d.finish();
  return goal.value_or("");
}

ExamInput decode_exam(const json::object& body) {
  http::BodyReader d(body);
  ExamInput in;
  in.name = name_field(d, "name", kExamNameMax, message::kAtMost120, message::kExamName);
  const auto* date = d.member("exam_date");
  // An empty string counts as missing, so it gets kExamDate rather than a date format failure.
  if (!date || date->is_null() || (date->is_string() && date->as_string().empty())) {
    d.fail("exam_date", message::kExamDate);
  } else {
    in.exam_date = d.date("exam_date").value_or("");
  }
  if (auto time = d.text("exam_time", true); time && *time && !(*time)->empty()) {
    if (!util::is_clock_time(**time)) d.fail("exam_time", message::kClockTime);
    in.exam_time = **time;
  }
  if (const auto* area = d.member("area_id"); area && !area->is_null()) {
    in.area_id = d.uuid("area_id", message::kNoSuchArea);
  }
  in.location = optional_text(d, "location", kExamLocationMax, message::kAtMost120);
  in.note = optional_text(d, "note", kExamNoteMax, message::kAtMost1000);
  in.show_countdown = d.flag("show_countdown").value_or(true);
  in.result = optional_text(d, "result", kExamResultMax, message::kAtMost40);
  in.passed = d.flag("passed");
  d.finish();
  return in;
}

}  // namespace qm::study
