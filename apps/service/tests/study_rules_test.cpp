// The session clock of the study desk against the focus timer's own table
// (the same interval-end rule on both sides) and the desk's session table,
// which the web app's queued session changes read too.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <fstream>
#include <sstream>

#include "study/rules.hpp"

namespace qm::test {
namespace {

namespace json = boost::json;
using study::SessionClock;

// Reads the whole file at `path`, a table path supplied at build time; its top level must be a
// JSON object, or as_object throws.
json::object read_cases(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str()).as_object();
}

// Case tables give instants as milliseconds since the epoch of util::Instant; e.g. 1500 becomes an
// instant 1.5 seconds after it.
util::Instant at_ms(std::int64_t ms) {
  return util::Instant(std::chrono::milliseconds(ms));
}

// A null in the table stands for an unset instant, such as a clock that is not running or not
// paused.
std::optional<util::Instant> optional_ms(const json::value& v) {
  if (v.is_null()) return std::nullopt;
  return at_ms(v.as_int64());
}

// The optional from parse_iso is dereferenced unchecked, so every time in the table must be valid
// ISO text.
util::Instant iso(const json::value& v) {
  return *util::parse_iso(v.as_string());
}

// Two table formats: with `minutes` set, the desk table's minutes are converted to seconds, so 25
// focus minutes become 1500; otherwise the focus timer's table gives seconds directly. Fields go
// positionally as intervals, focus, break.
std::optional<study::Plan> plan_of(const json::value& v, bool minutes) {
  if (v.is_null()) return std::nullopt;
  const auto& p = v.as_object();
  if (minutes) {
    return study::Plan{p.at("intervals").as_int64(), p.at("focus_minutes").as_int64() * 60,
                       p.at("break_minutes").as_int64() * 60};
  }
  return study::Plan{p.at("intervals").as_int64(), p.at("focus_seconds").as_int64(),
                     p.at("break_seconds").as_int64()};
}

// A record of the focus timer's table as the desk's clock.
SessionClock clock_of(const json::value& v) {
  // Fields map in order to plan, elapsed, running_since and paused_at.
  const auto& r = v.as_object();
  return {plan_of(r.at("plan"), false), r.at("elapsed").as_int64(),
          optional_ms(r.at("running_since")), optional_ms(r.at("paused_at"))};
}

TEST(StudyRules, TheSessionClockFollowsTheFocusTimer) {
  const auto cases = read_cases(QM_FOCUS_CASES);
  // interval_end applied to a record at `now` must give back exactly the expected record.
  for (const auto& v : cases.at("interval_end").as_array()) {
    SCOPED_TRACE(v.at("name").as_string());
    EXPECT_EQ(study::interval_end(clock_of(v.at("record")), at_ms(v.at("now").as_int64())),
              clock_of(v.at("expect")));
  }
  // focus_seconds of a record at `now` must match the table's seconds.
  for (const auto& v : cases.at("focus_seconds").as_array()) {
    SCOPED_TRACE(v.at("name").as_string());
    EXPECT_EQ(study::focus_seconds(clock_of(v.at("record")), at_ms(v.at("now").as_int64())),
              v.at("seconds").as_int64());
  }
  for (const auto& v : cases.at("operations").as_array()) {
    SCOPED_TRACE(v.at("name").as_string());
    const auto now = at_ms(v.at("now").as_int64());
    const auto record = clock_of(v.at("record"));
    // Any op other than "pause" is treated as resume.
    const auto after =
        v.at("op") == "pause" ? study::pause(record, now) : study::resume(record, now);
    EXPECT_EQ(after, clock_of(v.at("expect")));
  }
}

// Plays one case of the desk's table through the clock, each command at its
// own time (clamped the way the service clamps it), and compares the session
// after each.
void play(const json::object& c) {
  // `start` is the time the device recorded for the start.
  const auto start = iso(c.at("start"));
  // Commands arrive together when the case says so, else each at its own time.
  const bool together = c.contains("arrives");
  // In a batch, every command shares the case's arrival time; otherwise the start is taken to
  // arrive at its own time.
  const auto arrival = together ? iso(c.at("arrives")) : start;
  // command_time gives the start as the service would keep it, and the case may state that clamped
  // value as started_at.
  const auto started = study::command_time(start, arrival);
  if (c.contains("started_at")) {
    EXPECT_EQ(started, iso(c.at("started_at")));
  }
  // A new session begins running at the clamped start with nothing elapsed and no pause.
  SessionClock clock{plan_of(c.at("plan"), true), 0, started, std::nullopt};
  auto last = started;
  std::optional<std::int64_t> duration;
  std::optional<util::Instant> ended;
  for (const auto& v : c.at("commands").as_array()) {
    const auto& command = v.at("command").as_string();
    const auto at = iso(v.at("at"));
    // Arriving separately, a command's arrival is the later of its own time and the previous
    // command's, so one dated before its predecessor counts from the predecessor; in a batch the
    // shared arrival is passed instead.
    const auto t = study::command_time(at, together ? arrival : std::max(at, last), last);
    SCOPED_TRACE(std::string(command) + " at " + std::string(v.at("at").as_string()));
    // last carries the clamped time forward, so each command is ordered after the one before it.
    last = t;
    if (command == "pause") clock = study::pause(clock, t);
    if (command == "resume") clock = study::resume(clock, t);
    // An end is not applied to the clock: the duration is read from focus_seconds at the end time
    // and kept.
    if (command == "end") {
      duration = study::focus_seconds(clock, t);
      ended = t;
    }
    const auto& expect = v.at("expect").as_object();
    // Once ended, each later step of the case is checked against the same stored duration and end
    // time.
    if (ended) {
      EXPECT_EQ(expect.at("state").as_string(), "ended");
      EXPECT_EQ(*duration, expect.at("duration_seconds").as_int64());
      EXPECT_EQ(*ended, iso(expect.at("ended_at")));
      // counted is true exactly when the duration reaches kCountedSeconds.
      EXPECT_EQ(*duration >= study::kCountedSeconds, expect.at("counted").as_bool());
      continue;
    }
    // State and paused_at are read from interval_end at t, while elapsed is computed from the
    // clock itself.
    const auto now = study::interval_end(clock, t);
    EXPECT_EQ(now.running() ? "running" : "paused", expect.at("state").as_string());
    EXPECT_EQ(now.paused_at, expect.at("paused_at").is_null()
                                 ? std::nullopt
                                 : std::optional(iso(expect.at("paused_at"))));
    EXPECT_EQ(study::focus_seconds(clock, t), expect.at("elapsed_seconds").as_int64());
  }
}

TEST(StudyRules, CommandsCountAtTheirOwnTimes) {
  const auto cases = read_cases(QM_STUDY_SESSION_CASES);
  // Both groups use the same case format and go through the same play.
  for (const char* group : {"sessions", "clamps"}) {
    for (const auto& v : cases.at(group).as_array()) {
      SCOPED_TRACE(v.at("name").as_string());
      play(v.as_object());
    }
  }
}

TEST(StudyRules, BodiesAreCheckedFieldByField) {
  struct Case {
    const char* name;
    json::object body;
    const char* field;  // nullptr: accepted
  };
  const auto topic = "0199a000-0000-7000-8000-000000000001";
  // Limits these cases mark: up to 12 intervals, a 4-minute focus refused and 180 accepted, a zero
  // break refused, an at that may carry an offset, and a goal up to 500 characters.
  const Case starts[] = {
      {"no plan",
       {{"topic_id", topic}, {"at", "2027-01-15T09:00:00Z"}, {"plan", nullptr}},
       nullptr},
      {"the largest plan",
       {{"topic_id", topic},
        {"at", "2027-01-15T09:00:00.000+01:00"},
        {"plan", {{"intervals", 12}, {"focus_minutes", 180}, {"break_minutes", 60}}}},
       nullptr},
      {"13 intervals",
       {{"topic_id", topic},
        {"at", "2027-01-15T09:00:00Z"},
        {"plan", {{"intervals", 13}, {"focus_minutes", 25}, {"break_minutes", 5}}}},
       "plan"},
      {"4-minute intervals",
       {{"topic_id", topic},
        {"at", "2027-01-15T09:00:00Z"},
        {"plan", {{"intervals", 4}, {"focus_minutes", 4}, {"break_minutes", 5}}}},
       "plan"},
      {"no break",
       {{"topic_id", topic},
        {"at", "2027-01-15T09:00:00Z"},
        {"plan", {{"intervals", 4}, {"focus_minutes", 25}, {"break_minutes", 0}}}},
       "plan"},
      {"an at that is no time", {{"topic_id", topic}, {"at", "15.01.2027 09:00"}}, "at"},
      {"no at", {{"topic_id", topic}}, "at"},
      {"no topic", {{"at", "2027-01-15T09:00:00Z"}}, "topic_id"},
      {"a long goal",
       {{"topic_id", topic}, {"at", "2027-01-15T09:00:00Z"}, {"goal", std::string(501, 'g')}},
       "goal"},
  };
  // A case that decodes must be one without a field; one that throws ProblemError must name
  // exactly its field once.
  for (const auto& c : starts) {
    SCOPED_TRACE(c.name);
    try {
      const auto in = study::decode_session_start(c.body);
      EXPECT_EQ(c.field, nullptr);
      if (c.body.contains("plan") && !c.body.at("plan").is_null()) {
        // The only accepted case with a plan is the largest one: 12 intervals of 180 and 60
        // minutes, stored as 10800 and 3600 seconds.
        EXPECT_EQ(in.plan, (study::Plan{12, 10800, 3600}));
      }
    } catch (const http::ProblemError& e) {
      ASSERT_NE(c.field, nullptr) << e.problem().detail;
      EXPECT_EQ(e.problem().errors.count(c.field), 1u) << e.problem().detail;
    }
  }
  // A blank session goal is no goal; a topic's texts keep what was typed.
  EXPECT_EQ(study::decode_session_goal({{"goal", "  "}}), "");
  // Topic texts keep leading and trailing spaces and inner newlines as typed.
  EXPECT_EQ(study::decode_topic_change({{"known", " a\n b "}}).value, " a\n b ");
}

}  // namespace
}  // namespace qm::test
