#pragma once

#include <array>
#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/http/body_reader.hpp"
#include "base/util/clock.hpp"

namespace qm::study {

inline constexpr std::size_t kAreaNameMax = 80;
inline constexpr std::size_t kTopicNameMax = 120;
inline constexpr std::size_t kWorkspaceFieldMax = 5000;
inline constexpr std::size_t kTaskTitleMax = 200;
inline constexpr std::size_t kSessionGoalMax = 500;
inline constexpr std::size_t kExamNameMax = 120;
inline constexpr std::size_t kExamLocationMax = 120;
inline constexpr std::size_t kExamNoteMax = 1000;
inline constexpr std::size_t kExamResultMax = 40;

// A session of at least this many focus seconds counts: it adds to the
// topic's time and lands in the study log.
inline constexpr std::int64_t kCountedSeconds = 60;
// How far back a device's own time of a command is believed.
inline constexpr std::chrono::hours kLateCommandWindow{24};

// What a person knows of a topic, from nothing to using it.
inline constexpr std::array<std::string_view, 4> kStatuses = {"not_started", "exploring",
                                                              "can_explain", "can_apply"};
inline constexpr std::array<std::string_view, 12> kIcons = {
    "leaf",  "sigma", "language", "palette", "code",      "book",
    "flask", "music", "camera",   "compass", "briefcase", "heart"};
// The texts of a topic's workspace, each set on its own.
inline constexpr std::array<std::string_view, 4> kWorkspaceFields = {"goal", "known", "unclear",
                                                                     "next_time"};

// Intervals of focus with breaks between them, in seconds.
struct Plan {
  std::int64_t intervals = 0;
  std::int64_t focus_seconds = 0;
  std::int64_t break_seconds = 0;
  bool operator==(const Plan&) const = default;
};

// Where a session's focus time stands: the whole focus seconds counted up to
// `running_since` (while running) or up to the pause. A break is the pause
// after an interval's end: it never counts.
struct SessionClock {
  std::optional<Plan> plan;
  std::int64_t elapsed = 0;
  std::optional<util::Instant> running_since;
  std::optional<util::Instant> paused_at;
  bool running() const { return running_since.has_value(); }
  bool operator==(const SessionClock&) const = default;
};

// A running session with a plan stops at the end of its current interval, as
// of that very moment (not when it was noticed): `now` past that end leaves it
// paused there with the interval's focus seconds. Sessions without a plan
// never stop by themselves.
SessionClock interval_end(SessionClock clock, util::Instant now);
// The focus seconds at `now`, after the interval-end rule; a clock set back
// never counts below what is stored.
std::int64_t focus_seconds(const SessionClock& clock, util::Instant now);
// Stops a running session at `at`; a paused one stays as it is.
SessionClock pause(SessionClock clock, util::Instant at);
// Runs a paused session (or one in a break) on from `at`, unless every
// interval of its plan is done: then it stays paused.
SessionClock resume(SessionClock clock, util::Instant at);

// The moment a command of the device counts at: its own time, but not in the
// future, not more than a day back, and never before the session's previous
// command (`after`).
util::Instant command_time(util::Instant at, util::Instant now,
                           std::optional<util::Instant> after = std::nullopt);

// Request bodies, read and checked; each refuses with every failed field.
struct AreaInput {
  std::string name;
  std::optional<std::string> icon;
};
struct TopicInput {
  std::string area_id;
  std::string name;
};
// A PATCH of a topic sets exactly one field: the status or one workspace text.
struct TopicChange {
  std::string field;
  std::string value;
};
struct TaskInput {
  std::string topic_id;
  std::string title;
  bool done = false;
};
struct SessionStart {
  std::string topic_id;
  std::string goal;
  std::optional<Plan> plan;
  util::Instant at{};
};
struct ExamInput {
  std::string name;
  std::string exam_date;
  std::optional<std::string> exam_time;
  std::optional<std::string> area_id;
  std::optional<std::string> location;
  std::optional<std::string> note;
  bool show_countdown = true;
  std::optional<std::string> result;
  std::optional<bool> passed;
};

AreaInput decode_area(const boost::json::object& body);
TopicInput decode_topic(const boost::json::object& body);
TopicChange decode_topic_change(const boost::json::object& body);
TaskInput decode_task(const boost::json::object& body);
SessionStart decode_session_start(const boost::json::object& body);
// The `at` of a pause, resume or end.
util::Instant decode_command_at(const boost::json::object& body);
// The goal of PATCH /study/sessions/{id}, trimmed.
std::string decode_session_goal(const boost::json::object& body);
ExamInput decode_exam(const boost::json::object& body);

}  // namespace qm::study
