/*
 * End-to-end tests of the study desk over HTTP: areas, topics, tasks, exams and timed sessions
 * under /api/v1/study, and their effects on the to-do board and the study log. A Device adds the
 * study prefix to writes and read helpers that check for 200 and unwrap data; small builders
 * produce request bodies whose ids come from test_uuid(n), so the same n names the same record
 * across calls and across accounts. Sessions are played from the shared session case table,
 * shifted so that each case arrives now, and through sync batches whose replay applies nothing
 * twice. Other tests cover deletes that reach dependent records, deleted ids refusing later
 * writes, concurrent starts and per-account isolation.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "base/util/clock.hpp"
#include "support/accounts.hpp"
#include "support/service_process.hpp"

namespace qm::test {
namespace {

namespace json = boost::json;
using namespace std::chrono;

// A device of the study desk tests: paths below /api/v1/study.
struct Device : BearerDevice {
  using BearerDevice::BearerDevice;
  // `path` is relative to /api/v1/study, e.g. at("areas", 1); `key` goes through to send
  // unchanged.
  HttpResponse write(const std::string& method, const std::string& path,
                     const json::value& body = json::object{}, const std::string& key = {}) {
    return send(method, "/api/v1/study" + path, body, key);
  }
  // Takes a full API path, unlike write, and returns the data object after checking for 200.
  json::object read(const std::string& path) {
    auto res = get(path);
    EXPECT_EQ(res.status, 200u) << path << ": " << res.body;
    return res.json().at("data").as_object();
  }
  json::object library() { return read("/api/v1/study/library"); }
  json::object topic(long n) { return read("/api/v1/study/topics/" + test_uuid(n)); }
  json::object board() { return read("/api/v1/todo"); }
  json::object log() { return read("/api/v1/study-log"); }
  // Exams come back as a data array rather than an object, so this cannot use read().
  json::array exams() {
    auto res = get("/api/v1/study/exams");
    EXPECT_EQ(res.status, 200u) << res.body;
    return res.json().at("data").as_array();
  }
  // Returns only the data array of results, one per mutation in the order sent.
  json::array batch(const json::array& mutations) {
    auto res = send("POST", "/api/v1/sync/mutations", json::object{{"mutations", mutations}});
    EXPECT_EQ(res.status, 200u) << res.body;
    return res.json().at("data").as_array();
  }
};

std::string id(long n) {
  return test_uuid(n);
}
// at("topics", 11) gives "/topics/" plus test_uuid(11); batch mutations pass the kind
// "study/sessions" to get a path beginning with /study.
std::string at(const std::string& kind, long n) {
  return "/" + kind + "/" + id(n);
}

// A failed write returns an empty object instead of throwing at data, but a later at() on that
// object still throws.
json::object data(const HttpResponse& r) {
  EXPECT_EQ(r.status, 200u) << r.body;
  if (r.status != 200u) return {};
  return r.json().at("data").as_object();
}

// icon defaults to null, so a PUT built without one also clears an icon set before.
json::object area(const std::string& name, json::value icon = nullptr) {
  return {{"name", name}, {"icon", std::move(icon)}};
}
json::object topic(long area_n, const std::string& name) {
  return {{"area_id", id(area_n)}, {"name", name}};
}
json::object task(long topic_n, const std::string& title, bool done = false) {
  return {{"topic_id", id(topic_n)}, {"title", title}, {"done", done}};
}
// The `at` field carries the device's start time, which the service may clamp; a null plan starts
// a session without intervals.
json::object start(long topic_n, util::Instant when, json::value plan = nullptr,
                   const std::string& goal = "") {
  return {{"topic_id", id(topic_n)},
          {"goal", goal},
          {"plan", std::move(plan)},
          {"at", util::format_utc(when)}};
}
json::object when(util::Instant t) {
  return {{"at", util::format_utc(t)}};
}

// The element of `list` with the record id numbered n, if there is one.
std::optional<json::object> find(const json::value& list, long n) {
  // Matches by full id text, so only records created with test_uuid(n) are found.
  for (const auto& v : list.as_array()) {
    if (v.at("id").as_string() == id(n)) return v.as_object();
  }
  return std::nullopt;
}
// The board's to-do linked to task n, if there is one.
std::optional<json::object> linked_todo(const json::object& board, long task_n) {
  // Only to-dos whose study field is an object are linked to a task; plain to-dos are skipped.
  for (const auto& v : board.at("todos").as_array()) {
    const auto& study = v.at("study");
    if (study.is_object() && study.at("task_id").as_string() == id(task_n)) return v.as_object();
  }
  return std::nullopt;
}

util::Instant now_ms() {
  return util::now();
}

using StudyTest = TwoAccountsTest;

TEST_F(StudyTest, AreasTopicsAndToDosKeepTheirOrderAndCounts) {
  Device ada(service, "ada@example.test");
  // A new account has no areas, no open session, and no last_plan key at all.
  auto empty = ada.library();
  EXPECT_TRUE(empty.at("areas").as_array().empty());
  EXPECT_TRUE(empty.at("open_session").is_null());
  EXPECT_FALSE(empty.contains("last_plan"));

  // The padded name comes back trimmed.
  auto bio = data(ada.write("PUT", at("areas", 1), area("  Biology ", "flask")));
  EXPECT_EQ(bio.at("name").as_string(), "Biology");
  EXPECT_EQ(bio.at("icon").as_string(), "flask");
  auto spanish = data(ada.write("PUT", at("areas", 2), area("Spanish")));
  EXPECT_TRUE(spanish.at("icon").is_null());
  // A new area sorts after the existing ones.
  EXPECT_GT(spanish.at("sort_order").as_int64(), bio.at("sort_order").as_int64());

  auto cells = data(ada.write("PUT", at("topics", 11), topic(1, "Cell Division")));
  EXPECT_EQ(cells.at("status").as_string(), "not_started");
  EXPECT_EQ(cells.at("total_seconds").as_int64(), 0);
  EXPECT_EQ(cells.at("tasks_total").as_int64(), 0);
  // A new topic is not started, has no time and no tasks, yet has a last_worked_at stamp; the
  // library summary leaves out the workspace text goal.
  EXPECT_FALSE(cells.at("last_worked_at").as_string().empty());
  EXPECT_FALSE(cells.contains("goal"));
  data(ada.write("PUT", at("topics", 12), topic(2, "Past tense")));
  data(ada.write("PUT", at("topics", 13), topic(1, "Genetics")));
  // The same PUT again renames in place; the place stays.
  auto renamed = data(ada.write("PUT", at("areas", 1), area("Biology I")));
  EXPECT_EQ(renamed.at("sort_order"), bio.at("sort_order"));
  // A PUT replaces the area whole: leaving icon out set it back to null.
  EXPECT_TRUE(renamed.at("icon").is_null());

  auto lib = ada.library();
  std::vector<std::string> order;
  for (const auto& t : lib.at("topics").as_array()) order.emplace_back(t.at("id").as_string());
  // Topics list in creation order across areas, not grouped by area: topic 12 of Spanish sits
  // between the two Biology topics.
  EXPECT_EQ(order, (std::vector<std::string>{id(11), id(12), id(13)}));
  EXPECT_EQ(lib.at("areas").at(0).at("name").as_string(), "Biology I");

  // The status and each workspace text are set one at a time.
  auto detail = data(ada.write("PATCH", at("topics", 11), json::object{{"status", "exploring"}}));
  EXPECT_EQ(detail.at("status").as_string(), "exploring");
  EXPECT_EQ(detail.at("goal").as_string(), "");
  EXPECT_TRUE(detail.at("tasks").as_array().empty());
  detail = data(ada.write("PATCH", at("topics", 11), json::object{{"goal", "Explain mitosis"}}));
  EXPECT_EQ(detail.at("goal").as_string(), "Explain mitosis");
  EXPECT_EQ(detail.at("status").as_string(), "exploring");

  // To-dos: counted from their rows, a tick stamped once.
  data(ada.write("PUT", at("tasks", 21), task(11, "Read chapter 3")));
  // Creating a task already done stamps done_at at once.
  auto drawn = data(ada.write("PUT", at("tasks", 22), task(11, "Draw the phases", true)));
  EXPECT_TRUE(drawn.at("done").as_bool());
  EXPECT_FALSE(drawn.at("done_at").is_null());
  auto entry = *find(ada.library().at("topics"), 11);
  EXPECT_EQ(entry.at("tasks_total").as_int64(), 2);
  EXPECT_EQ(entry.at("tasks_done").as_int64(), 1);
  // Sending done again keeps the first done_at; only an untick clears it.
  auto again = data(ada.write("PUT", at("tasks", 22), task(11, "Draw the phases", true)));
  EXPECT_EQ(again.at("done_at"), drawn.at("done_at"));
  auto undone = data(ada.write("PUT", at("tasks", 22), task(11, "Draw the phases", false)));
  EXPECT_TRUE(undone.at("done_at").is_null());
  data(ada.write("PUT", at("tasks", 21), task(11, "Read chapter 3", true)));
  // Tasks list in creation order, and tasks_done is counted from the rows: one of the two is done.
  detail = ada.topic(11);
  ASSERT_EQ(detail.at("tasks").as_array().size(), 2u);
  EXPECT_EQ(detail.at("tasks").at(0).at("id").as_string(), id(21));
  EXPECT_EQ(detail.at("tasks_done").as_int64(), 1);
  EXPECT_EQ(ada.write("DELETE", at("tasks", 22)).status, 204u);
  entry = *find(ada.library().at("topics"), 11);
  // After deleting the unticked task 22, one task remains and it is done.
  EXPECT_EQ(entry.at("tasks_total").as_int64(), 1);
  EXPECT_EQ(entry.at("tasks_done").as_int64(), 1);

  // Gone stays gone: deleting again is fine, writing onto it is refused.
  EXPECT_EQ(ada.write("DELETE", at("topics", 13)).status, 204u);
  // The second DELETE of a deleted topic answers 204 as well.
  EXPECT_EQ(ada.write("DELETE", at("topics", 13)).status, 204u);
  EXPECT_EQ(ada.get("/api/v1/study/topics/" + id(13)).status, 404u);
  EXPECT_EQ(ada.get("/api/v1/study/topics/" + id(99)).status, 404u);
  EXPECT_EQ(ada.get("/api/v1/study/topics/not-an-id").status, 404u);
  EXPECT_EQ(ada.write("DELETE", at("areas", 2)).status, 204u);
  // Each write onto a deleted record, or into a deleted parent, fails with study_deleted: the
  // error names id when the record itself is gone, and topic_id or area_id when its parent is;
  // topic 12 went with area 2.
  for (const auto& [method, path, body, field] :
       {std::tuple{"PUT", at("topics", 13), topic(1, "Genetics"), "id"},
        std::tuple{"PATCH", at("topics", 13), json::object{{"status", "can_apply"}}, "id"},
        std::tuple{"PUT", at("tasks", 22), task(11, "Draw"), "id"},
        std::tuple{"PUT", at("tasks", 23), task(12, "Conjugate"), "topic_id"},
        std::tuple{"PUT", at("topics", 14), topic(2, "Subjunctive"), "area_id"},
        std::tuple{"PUT", at("areas", 2), area("Spanish"), "id"}}) {
    auto r = ada.write(method, path, body);
    EXPECT_EQ(r.status, 422u) << path;
    EXPECT_EQ(r.code(), "study_deleted") << r.body;
    EXPECT_TRUE(r.json().at("errors").as_object().contains(field)) << r.body;
  }
  // One area and one topic remain: the deleted area took topic 12 along.
  lib = ada.library();
  EXPECT_EQ(lib.at("areas").as_array().size(), 1u);
  EXPECT_EQ(lib.at("topics").as_array().size(), 1u);
}

TEST_F(StudyTest, BadInputIsRefusedFieldByField) {
  Device ada(service, "ada@example.test");
  Device bob(service, "bob@example.test");
  data(ada.write("PUT", at("areas", 1), area("Biology")));
  data(ada.write("PUT", at("topics", 11), topic(1, "Cells")));
  data(bob.write("PUT", at("areas", 2), area("Bob's")));
  data(bob.write("PUT", at("topics", 12), topic(2, "Bob's topic")));
  // Snapshot taken before the refused writes, compared at the end.
  const auto before = ada.library();
  const auto now = util::format_utc(now_ms());
  const json::object plan{{"intervals", 4}, {"focus_minutes", 25}, {"break_minutes", 5}};
  struct Case {
    const char* method;
    std::string path;
    json::object body;
    unsigned status;
    const char* field;
  };
  // Bob's area 2 and topic 12 stand in for another account's records: referencing them fails on
  // the referencing field, and PATCHing his topic by path answers 404.
  const Case cases[] = {
      {"PUT", at("areas", 3), area("   "), 422, "name"},
      {"PUT", at("areas", 3), area(std::string(81, 'a')), 422, "name"},
      {"PUT", at("areas", 3), area("Art", "rocket"), 422, "icon"},
      {"PUT", at("areas", 3), json::object{{"icon", "leaf"}}, 422, "name"},
      {"PUT", at("topics", 13), topic(1, std::string(121, 't')), 422, "name"},
      // Another account's area or topic reads as none at all.
      {"PUT", at("topics", 13), topic(2, "Cells II"), 422, "area_id"},
      {"PUT", at("topics", 13), json::object{{"area_id", "nope"}, {"name", "x"}}, 422, "area_id"},
      {"PATCH", at("topics", 11), json::object{{"status", "mastered"}}, 422, "status"},
      {"PATCH", at("topics", 11), json::object{}, 422, "status"},
      {"PATCH", at("topics", 11), json::object{{"status", "exploring"}, {"goal", "x"}}, 422,
       "goal"},
      {"PATCH", at("topics", 11), json::object{{"known", std::string(5001, 'k')}}, 422, "known"},
      {"PATCH", at("topics", 11), json::object{{"next_time", nullptr}}, 422, "next_time"},
      {"PATCH", at("topics", 12), json::object{{"status", "exploring"}}, 404, nullptr},
      {"PUT", at("tasks", 21), task(11, "  "), 422, "title"},
      {"PUT", at("tasks", 21), task(11, std::string(201, 'x')), 422, "title"},
      {"PUT", at("tasks", 21), json::object{{"topic_id", id(11)}, {"title", "x"}, {"done", "yes"}},
       422, "done"},
      {"PUT", at("tasks", 21), task(12, "Sneak in"), 422, "topic_id"},
      {"PUT", at("sessions", 31),
       json::object{{"topic_id", id(11)},
                    {"plan", {{"intervals", 0}, {"focus_minutes", 25}, {"break_minutes", 5}}},
                    {"at", now}},
       422, "plan"},
      {"PUT", at("sessions", 31), json::object{{"topic_id", id(11)}, {"at", "yesterday"}}, 422,
       "at"},
      {"PUT", at("sessions", 31), json::object{{"topic_id", id(12)}, {"plan", plan}, {"at", now}},
       422, "topic_id"},
      {"POST", at("sessions", 31) + "/pause", json::object{{"at", now}}, 404, nullptr},
      {"PUT", at("exams", 41), json::object{{"exam_date", "2027-03-01"}}, 422, "name"},
      {"PUT", at("exams", 41), json::object{{"name", "Bio"}}, 422, "exam_date"},
      {"PUT", at("exams", 41), json::object{{"name", "Bio"}, {"exam_date", "2026-02-30"}}, 422,
       "exam_date"},
      {"PUT", at("exams", 41),
       json::object{{"name", "Bio"}, {"exam_date", "2027-03-01"}, {"exam_time", "24:00"}}, 422,
       "exam_time"},
      {"PUT", at("exams", 41),
       json::object{{"name", "Bio"}, {"exam_date", "2027-03-01"}, {"area_id", id(2)}}, 422,
       "area_id"},
      {"PUT", at("exams", 41),
       json::object{{"name", "Bio"}, {"exam_date", "2027-03-01"}, {"note", std::string(1001, 'n')}},
       422, "note"},
      {"PUT", at("exams", 41),
       json::object{{"name", "Bio"}, {"exam_date", "2027-03-01"}, {"result", std::string(41, 'r')}},
       422, "result"},
      {"PUT", "/areas/not-an-id", area("Art"), 404, nullptr},
  };
  // A case without a field only checks the status, as the 404 answers carry no field list here.
  for (const auto& c : cases) {
    auto r = ada.write(c.method, c.path, c.body);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << json::serialize(c.body);
    if (!c.field) continue;
    EXPECT_EQ(r.code(), "validation_failed") << r.body;
    EXPECT_TRUE(r.json().at("errors").as_object().contains(c.field)) << r.body;
    // Every validation error also carries a non-empty detail text.
    EXPECT_FALSE(r.json().at("detail").as_string().empty()) << r.body;
  }
  // The library equals the snapshot and no exam was stored, so no refused write changed anything.
  EXPECT_EQ(ada.library(), before);
  EXPECT_TRUE(ada.exams().empty());

  // In the caller's language.
  ada.auth["Accept-Language"] = "de";
  // auth was changed in place, so from here on every request of ada asks for German.
  auto de = ada.write("PUT", at("exams", 41), json::object{{"note", "x"}});
  EXPECT_EQ(de.json().at("errors").at("name").at(0).as_string(), "Gib der Prüfung einen Namen.");
  EXPECT_EQ(de.json().at("errors").at("exam_date").at(0).as_string(), "Wähle den Tag der Prüfung.");
  // With a single failing field, the detail itself is the localized message.
  de = ada.write("PUT", at("areas", 3), area(" "));
  EXPECT_EQ(de.json().at("detail").as_string(), "Bitte gib einen Namen ein.");
}

// Shifts a case of the shared session table so that it arrives now.
struct Shift {
  // The offset added to every time of a case: the gap between now and the case's arrival.
  milliseconds by{};
  // Moves a case time by `by`, which keeps every gap between the case's commands.
  util::Instant operator()(const json::value& iso) const {
    return *util::parse_iso(iso.as_string()) + by;
  }
  std::string text(const json::value& iso) const { return util::format_utc((*this)(iso)); }
};

TEST_F(StudyTest, SessionsCountAtTheirOwnTimes) {
  Device ada(service, "ada@example.test");
  data(ada.write("PUT", at("areas", 1), area("Biology")));
  data(ada.write("PUT", at("topics", 11), topic(1, "Cells")));
  std::ifstream in(QM_STUDY_SESSION_CASES);
  std::stringstream text;
  text << in.rdbuf();
  const auto table = json::parse(text.str()).as_object();
  long n = 100;
  for (const auto& v : table.at("sessions").as_array()) {
    const auto& c = v.as_object();
    SCOPED_TRACE(c.at("name").as_string());
    const auto& commands = c.at("commands").as_array();
    // Arrival is the case's arrives time or, without one, the last command's time, so the last
    // command lands at about now.
    const auto& arrives = c.contains("arrives") ? c.at("arrives") : commands.back().at("at");
    Shift shift{duration_cast<milliseconds>(now_ms() - *util::parse_iso(arrives.as_string()))};
    // Each case gets a fresh session id counting up from 101, since an ended session keeps its id.
    const auto session = at("sessions", ++n);
    auto plan = c.at("plan");
    auto s = data(ada.write("PUT", session, start(11, shift(c.at("start")), plan)));
    // The service keeps the shifted start as sent.
    EXPECT_EQ(s.at("started_at").as_string(), shift.text(c.at("start")));
    std::string state;
    for (const auto& command : commands) {
      const auto& expect = command.at("expect").as_object();
      SCOPED_TRACE(command.at("command").as_string());
      s = data(ada.write("POST", session + "/" + std::string(command.at("command").as_string()),
                         when(shift(command.at("at")))));
      state = s.at("state").as_string();
      EXPECT_EQ(state, expect.at("state").as_string());
      for (const char* key : {"paused_at", "ended_at"}) {
        // paused_at and ended_at must equal the shifted expectation, or both be null.
        EXPECT_EQ(s.at(key), expect.at(key).is_null() ? json::value(nullptr)
                                                      : json::value(shift.text(expect.at(key))))
            << key;
      }
      EXPECT_EQ(s.at("duration_seconds"), expect.at("duration_seconds"));
      // duration_seconds and counted are compared as raw JSON, nulls included.
      EXPECT_EQ(s.at("counted"), expect.at("counted"));
      // A running session has gone on counting since its command.
      if (state == "running") {
        EXPECT_GE(s.at("elapsed_seconds").as_int64(), expect.at("elapsed_seconds").as_int64());
      } else {
        EXPECT_EQ(s.at("elapsed_seconds"), expect.at("elapsed_seconds"));
      }
    }
    // A session left open is deleted so that the next case can start its own.
    if (state != "ended") {
      EXPECT_EQ(ada.write("DELETE", session).status, 204u);
    }
  }
  EXPECT_TRUE(ada.library().at("open_session").is_null());

  // A start's time is believed up to a day back and never in the future.
  const auto t0 = now_ms();
  // A start 30 hours back is clamped to 24 hours back, allowing 5 seconds for the request itself.
  auto s = data(ada.write("PUT", at("sessions", 201), start(11, t0 - hours(30))));
  auto started = *util::parse_iso(s.at("started_at").as_string());
  EXPECT_NEAR(duration_cast<seconds>(started - (t0 - hours(24))).count(), 0, 5);
  EXPECT_EQ(ada.write("DELETE", at("sessions", 201)).status, 204u);
  // A start two hours ahead is clamped to the service's now.
  s = data(ada.write("PUT", at("sessions", 202), start(11, t0 + hours(2))));
  started = *util::parse_iso(s.at("started_at").as_string());
  EXPECT_NEAR(duration_cast<seconds>(started - t0).count(), 0, 5);
  // A command dated before the one before it counts from that one.
  data(ada.write("POST", at("sessions", 202) + "/pause", when(started + seconds(1))));
  // The resume dated ten minutes before the start counts from the pause's time, so at most a few
  // seconds have elapsed.
  s = data(ada.write("POST", at("sessions", 202) + "/resume", when(started - minutes(10))));
  EXPECT_EQ(s.at("state").as_string(), "running");
  EXPECT_LE(s.at("elapsed_seconds").as_int64(), 10);
  EXPECT_EQ(ada.write("DELETE", at("sessions", 202)).status, 204u);
}

TEST_F(StudyTest, AnOfflineStartAndPauseArriveInOneBatch) {
  Device ada(service, "ada@example.test");
  data(ada.write("PUT", at("areas", 1), area("Biology")));
  data(ada.write("PUT", at("topics", 11), topic(1, "Cells")));
  // Started at 09:00 and paused at 09:10 on the device; both sent at 11:00.
  const auto eleven = now_ms();
  // Two hours before now stands for 09:00, now for 11:00.
  const auto nine = eleven - hours(2);
  const json::object plan{{"intervals", 4}, {"focus_minutes", 25}, {"break_minutes", 5}};
  // The pause is dated ten minutes after the start, though both arrive together.
  const json::array batch{
      mutation("m-1", "PUT", at("study/sessions", 31), start(11, nine, plan, "Mitosis")),
      mutation("m-2", "POST", at("study/sessions", 31) + "/pause", when(nine + minutes(10)))};
  const auto results = ada.batch(batch);
  ASSERT_EQ(results.size(), 2u);
  for (const auto& r : results) EXPECT_EQ(r.at("outcome").as_string(), "applied") << r;
  const auto paused = results.at(1).at("body").at("data");
  EXPECT_EQ(paused.at("state").as_string(), "paused");
  // 600 seconds: the ten minutes that ran before the pause.
  EXPECT_EQ(paused.at("elapsed_seconds").as_int64(), 600);
  EXPECT_EQ(paused.at("paused_at").as_string(), util::format_utc(nine + minutes(10)));
  // The session reports its plan in seconds: 25 and 5 minutes become 1500 and 300.
  EXPECT_EQ(paused.at("plan"),
            (json::object{{"intervals", 4}, {"focus_seconds", 1500}, {"break_seconds", 300}}));
  EXPECT_EQ(ada.library().at("open_session").at("elapsed_seconds").as_int64(), 600);
  // last_plan returns the plan as sent, in minutes.
  EXPECT_EQ(ada.library().at("last_plan"), plan);

  // The same batch again applies nothing and answers as before.
  const auto replayed = ada.batch(batch);
  ASSERT_EQ(replayed.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    // A replay is marked replayed and repeats the stored reply body.
    EXPECT_TRUE(replayed.at(i).at("replayed").as_bool());
    EXPECT_EQ(replayed.at(i).at("body"), results.at(i).at("body"));
  }

  const auto ended =
      ada.batch({mutation("m-3", "POST", at("study/sessions", 31) + "/end", when(eleven))});
  const auto& end = ended.at(0).at("body").at("data");
  // Paused since 09:10, the session ends at 11:00 with only its 600 running seconds.
  EXPECT_EQ(end.at("duration_seconds").as_int64(), 600);
  EXPECT_TRUE(end.at("counted").as_bool());
  EXPECT_EQ(find(ada.library().at("topics"), 11)->at("total_seconds").as_int64(), 600);
  const auto entry = find(ada.log().at("entries"), 31);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->at("duration_seconds").as_int64(), 600);
  // The log entry keeps the device's 09:00 start, not the time of arrival.
  EXPECT_EQ(entry->at("started_at").as_string(), util::format_utc(nine));
}

TEST_F(StudyTest, TwoStartsAtOnceLeaveOneSessionOpen) {
  Device ada(service, "ada@example.test");
  data(ada.write("PUT", at("areas", 1), area("Biology")));
  data(ada.write("PUT", at("topics", 11), topic(1, "Cells")));
  data(ada.write("PUT", at("topics", 12), topic(1, "Genes")));
  // Two windows of the same account, each with its own connection.
  Device windows[] = {Device(service, "ada@example.test"), Device(service, "ada@example.test")};
  for (long round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    // Fresh ids each round: 40 and 41, then 42 and 43, and so on.
    const long first = 40 + 2 * round;
    HttpResponse answers[2];
    // Spin barrier: each thread counts itself in and waits for the other, so the two PUTs leave at
    // nearly the same moment.
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
      threads.emplace_back([&, i] {
        ++ready;
        while (ready < 2) std::this_thread::yield();
        // Window i starts topic 11 + i under its own session id.
        answers[i] = windows[i].write("PUT", at("sessions", first + i), start(11 + i, now_ms()));
      });
    }
    for (auto& t : threads) t.join();
    int won = -1;
    // Exactly one start may succeed; the other must get 409 study_session_running.
    for (int i = 0; i < 2; ++i) {
      if (answers[i].status == 200u) {
        EXPECT_EQ(won, -1) << "both started";
        won = i;
      } else {
        EXPECT_EQ(answers[i].status, 409u) << answers[i].body;
        EXPECT_EQ(answers[i].code(), "study_session_running");
      }
    }
    ASSERT_NE(won, -1);
    const auto open = ada.library().at("open_session");
    EXPECT_EQ(open.at("id").as_string(), id(first + won));
    // The winner's start sent again answers its session; the loser's again is refused again.
    EXPECT_EQ(ada.write("PUT", at("sessions", first + won), start(11 + won, now_ms())).status,
              200u);
    // 12 - won is the loser's topic: 12 when window 0 won, 11 when window 1 did.
    EXPECT_EQ(ada.write("PUT", at("sessions", first + 1 - won), start(12 - won, now_ms())).code(),
              "study_session_running");
    // Deleting the winner leaves no open session for the next round.
    EXPECT_EQ(ada.write("DELETE", at("sessions", first + won)).status, 204u);
  }
}

TEST_F(StudyTest, AnEndCountsFromAMinuteAndLandsInTheLog) {
  Device ada(service, "ada@example.test");
  data(ada.write("PUT", at("areas", 1), area("Biology")));
  data(ada.write("PUT", at("topics", 11), topic(1, "Cells")));
  const auto t0 = now_ms();

  // 59 seconds: nothing counts, nothing is logged.
  data(ada.write("PUT", at("sessions", 31), start(11, t0 - seconds(59))));
  // 59 seconds is one short of the minute a session needs to count.
  auto s = data(ada.write("POST", at("sessions", 31) + "/end", when(t0)));
  EXPECT_FALSE(s.at("counted").as_bool());
  EXPECT_EQ(s.at("duration_seconds").as_int64(), 59);
  EXPECT_EQ(find(ada.library().at("topics"), 11)->at("total_seconds").as_int64(), 0);
  EXPECT_TRUE(ada.log().at("entries").as_array().empty());

  // 60 seconds count, with the session's goal, in the log under the session's id.
  data(ada.write("PUT", at("sessions", 32), start(11, t0 - seconds(60), nullptr, "Mitosis")));
  // A PATCH of the goal comes back trimmed.
  s = data(ada.write("PATCH", at("sessions", 32), json::object{{"goal", " Meiosis "}}));
  EXPECT_EQ(s.at("goal").as_string(), "Meiosis");
  s = data(ada.write("POST", at("sessions", 32) + "/end", when(t0)));
  EXPECT_TRUE(s.at("counted").as_bool());
  // Without a plan or pause, elapsed is the full 60 seconds from start to end.
  EXPECT_EQ(s.at("elapsed_seconds").as_int64(), 60);
  EXPECT_EQ(s.at("ended_at").as_string(), util::format_utc(t0));
  auto entry = find(ada.library().at("topics"), 11);
  EXPECT_EQ(entry->at("total_seconds").as_int64(), 60);
  // The counted session adds its seconds to the topic's total and sets last_worked_at to its end.
  EXPECT_EQ(entry->at("last_worked_at").as_string(), util::format_utc(t0));
  auto logged = find(ada.log().at("entries"), 32);
  ASSERT_TRUE(logged);
  EXPECT_EQ(logged->at("source").as_string(), "desk");
  EXPECT_EQ(logged->at("goal").as_string(), "Meiosis");
  EXPECT_EQ(logged->at("subject").as_string(), "Biology");
  EXPECT_EQ(logged->at("ended_at").as_string(), util::format_utc(t0));
  // The log entry links the topic by name together with its area's name, and takes the area name
  // as its subject.
  EXPECT_EQ(logged->at("topic"),
            (json::object{{"name", "Cells"}, {"area", json::object{{"name", "Biology"}}}}));

  // An end sent again answers the end it made; nothing else reaches an ended session.
  auto again = data(ada.write("POST", at("sessions", 32) + "/end", when(now_ms())));
  // server_time differs between the two answers, so it is dropped before comparing.
  again.erase("server_time");
  s.erase("server_time");
  EXPECT_EQ(again, s);
  for (const auto& [method, path, body] :
       {std::tuple{"POST", at("sessions", 32) + "/pause", when(t0)},
        std::tuple{"POST", at("sessions", 32) + "/resume", when(t0)},
        std::tuple{"PATCH", at("sessions", 32), json::object{{"goal", "x"}}},
        std::tuple{"DELETE", at("sessions", 32), json::object{}}}) {
    EXPECT_EQ(ada.write(method, path, body).code(), "study_session_ended") << path;
  }
  // The total is still 60: the repeated end counted nothing.
  EXPECT_EQ(find(ada.library().at("topics"), 11)->at("total_seconds").as_int64(), 60);

  // Renames reach the log; a reset session is gone and never counts.
  data(ada.write("PUT", at("areas", 1), area("Life Sciences")));
  data(ada.write("PUT", at("topics", 11), topic(1, "Cell biology")));
  logged = find(ada.log().at("entries"), 32);
  // Renames made after the session show in the log's topic object.
  EXPECT_EQ(logged->at("topic"), (json::object{{"name", "Cell biology"},
                                               {"area", json::object{{"name", "Life Sciences"}}}}));
  data(ada.write("PUT", at("sessions", 33), start(11, t0 - minutes(5))));
  EXPECT_EQ(ada.write("DELETE", at("sessions", 33)).status, 204u);
  // Deleting an open session removes it; a second DELETE answers 204 too.
  EXPECT_EQ(ada.write("DELETE", at("sessions", 33)).status, 204u);
  // Ending a deleted session answers study_deleted instead of ending anything.
  EXPECT_EQ(ada.write("POST", at("sessions", 33) + "/end", when(now_ms())).code(), "study_deleted");
  EXPECT_TRUE(ada.library().at("open_session").is_null());
  EXPECT_EQ(find(ada.library().at("topics"), 11)->at("total_seconds").as_int64(), 60);
}

TEST_F(StudyTest, DeletingAnAreaTakesItsTopicsToDosAndRunningSession) {
  Device ada(service, "ada@example.test");
  data(ada.write("PUT", at("areas", 1), area("Biology")));
  data(ada.write("PUT", at("areas", 2), area("Spanish")));
  data(ada.write("PUT", at("topics", 11), topic(1, "Cells")));
  data(ada.write("PUT", at("topics", 12), topic(1, "Genes")));
  data(ada.write("PUT", at("topics", 13), topic(2, "Verbs")));
  data(ada.write("PUT", at("tasks", 21), task(11, "Read chapter 3")));
  data(ada.write("PUT", at("tasks", 22), task(13, "Conjugate ser")));
  const json::object exam{{"name", "Bio I"}, {"exam_date", "2027-03-01"}, {"area_id", id(1)}};
  data(ada.write("PUT", at("exams", 41), exam));
  const auto t0 = now_ms();
  // Session 31 runs ten minutes and counts; session 32 is left running on topic 12.
  data(ada.write("PUT", at("sessions", 31), start(11, t0 - minutes(30))));
  data(ada.write("POST", at("sessions", 31) + "/end", when(t0 - minutes(20))));
  data(ada.write("PUT", at("sessions", 32), start(12, t0 - minutes(10))));
  ASSERT_TRUE(linked_todo(ada.board(), 21));

  EXPECT_EQ(ada.write("DELETE", at("areas", 1)).status, 204u);
  const auto lib = ada.library();
  ASSERT_EQ(lib.at("areas").as_array().size(), 1u);
  ASSERT_EQ(lib.at("topics").as_array().size(), 1u);
  EXPECT_EQ(lib.at("topics").at(0).at("id").as_string(), id(13));
  EXPECT_TRUE(lib.at("open_session").is_null());
  // The running session ended without counting, and left nothing in the log.
  auto s = data(ada.write("PUT", at("sessions", 32), start(12, t0)));
  EXPECT_EQ(s.at("state").as_string(), "ended");
  EXPECT_FALSE(s.at("counted").as_bool());
  EXPECT_EQ(ada.write("POST", at("sessions", 32) + "/pause", when(now_ms())).code(),
            "study_session_ended");
  const auto log = ada.log();
  // The session ended by the delete left no log entry.
  EXPECT_FALSE(find(log.at("entries"), 32));
  // The earlier session stays in the log under the names it had.
  const auto kept = find(log.at("entries"), 31);
  ASSERT_TRUE(kept);
  // The log entry loses its topic link but keeps subject and topic name as text.
  EXPECT_TRUE(kept->at("topic").is_null());
  EXPECT_EQ(kept->at("subject").as_string(), "Biology");
  EXPECT_EQ(kept->at("topic_name").as_string(), "Cells");
  // The area's to-dos left the board; the other area's stay.
  const auto board = ada.board();
  EXPECT_FALSE(linked_todo(board, 21));
  EXPECT_TRUE(linked_todo(board, 22));
  // Its exam stays, without the area; one queued meanwhile is kept the same way.
  EXPECT_TRUE(find(ada.exams(), 41)->at("area_id").is_null());
  // A PUT naming the deleted area, such as one queued before the delete, is accepted with area_id
  // null instead of being refused.
  auto queued = data(ada.write("PUT", at("exams", 42), exam));
  EXPECT_TRUE(queued.at("area_id").is_null());
  // With no open session left, a start on the other area's topic succeeds right after.
  EXPECT_EQ(ada.exams().size(), 2u);
  // A session can start again: the deleted topic's session is no longer open.
  EXPECT_EQ(ada.write("PUT", at("sessions", 33), start(13, now_ms())).status, 200u);
}

TEST_F(StudyTest, ToDosOnTheBoardMirrorTheirTasks) {
  Device ada(service, "ada@example.test");
  data(ada.write("PUT", at("areas", 1), area("Biology")));
  data(ada.write("PUT", at("topics", 11), topic(1, "Cells")));
  data(ada.write("PUT", at("tasks", 21), task(11, "Read chapter 3")));
  // The same task PUT twice still makes only one linked to-do.
  data(ada.write("PUT", at("tasks", 21), task(11, "Read chapter 3")));
  auto board = ada.board();
  std::size_t links = 0;
  // Counts the to-dos linked to any task; the board may also hold plain to-dos.
  for (const auto& t : board.at("todos").as_array()) links += t.at("study").is_object();
  EXPECT_EQ(links, 1u);
  const auto todo = *linked_todo(board, 21);
  EXPECT_EQ(todo.at("title").as_string(), "Read chapter 3");
  EXPECT_EQ(todo.at("kind").as_string(), "todo");
  EXPECT_TRUE(todo.at("due_date").is_null());
  EXPECT_TRUE(todo.at("completed_at").is_null());
  EXPECT_EQ(todo.at("study"),
            (json::object{{"task_id", id(21)}, {"topic_id", id(11)}, {"topic_name", "Cells"}}));
  // The board's own id for the to-do, not the task id, addresses it on the to-do API.
  const std::string todo_path = "/api/v1/todo/todos/" + std::string(todo.at("id").as_string());

  // A tick on the board ticks the task and its topic's count.
  ASSERT_EQ(ada.send("PATCH", todo_path, json::object{{"completed", true}}).status, 200u);
  // The tick on the board set done and done_at on the task, and tasks_done rose to 1.
  auto detail = ada.topic(11);
  EXPECT_TRUE(detail.at("tasks").at(0).at("done").as_bool());
  EXPECT_FALSE(detail.at("tasks").at(0).at("done_at").is_null());
  EXPECT_EQ(find(ada.library().at("topics"), 11)->at("tasks_done").as_int64(), 1);
  // A rename on the board renames the task; a topic's rename shows on the board.
  ASSERT_EQ(ada.send("PATCH", todo_path, json::object{{"title", "Read chapter 4"}}).status, 200u);
  EXPECT_EQ(ada.topic(11).at("tasks").at(0).at("title").as_string(), "Read chapter 4");
  data(ada.write("PUT", at("topics", 11), topic(1, "Cell biology")));
  // A topic rename shows in the study object of its to-dos.
  EXPECT_EQ(linked_todo(ada.board(), 21)->at("study").at("topic_name").as_string(), "Cell biology");
  // An untick of the task reaches the board.
  data(ada.write("PUT", at("tasks", 21), task(11, "Read chapter 4", false)));
  // Unticking the task clears the board's completed_at.
  EXPECT_TRUE(linked_todo(ada.board(), 21)->at("completed_at").is_null());

  // Deleting either takes the other along.
  ASSERT_EQ(ada.send("DELETE", todo_path, json::object{}).status, 200u);
  // Deleting the to-do deleted the task, and the topic's count fell to zero.
  EXPECT_TRUE(ada.topic(11).at("tasks").as_array().empty());
  EXPECT_EQ(find(ada.library().at("topics"), 11)->at("tasks_total").as_int64(), 0);
  data(ada.write("PUT", at("tasks", 22), task(11, "Draw the phases")));
  ASSERT_TRUE(linked_todo(ada.board(), 22));
  EXPECT_EQ(ada.write("DELETE", at("tasks", 22)).status, 204u);
  // Deleting the task took its to-do off the board.
  EXPECT_FALSE(linked_todo(ada.board(), 22));
}

TEST_F(StudyTest, AccountsSeeAndTouchOnlyTheirOwnDesk) {
  Device ada(service, "ada@example.test");
  Device bob(service, "bob@example.test");
  data(ada.write("PUT", at("areas", 1), area("Biology")));
  data(ada.write("PUT", at("topics", 11), topic(1, "Cells")));
  data(ada.write("PUT", at("tasks", 21), task(11, "Read")));
  data(ada.write("PUT", at("exams", 41),
                 json::object{{"name", "Bio"}, {"exam_date", "2027-03-01"}}));
  data(ada.write("PUT", at("sessions", 31), start(11, now_ms())));
  auto adas = ada.library();

  const auto bobs = bob.library();
  EXPECT_TRUE(bobs.at("areas").as_array().empty());
  EXPECT_TRUE(bobs.at("open_session").is_null());
  EXPECT_TRUE(bob.exams().empty());
  // Ada's records read as missing to bob: reads, patches and a session end all answer 404.
  EXPECT_EQ(bob.get("/api/v1/study/topics/" + id(11)).status, 404u);
  EXPECT_EQ(bob.write("PATCH", at("topics", 11), json::object{{"status", "can_apply"}}).status,
            404u);
  EXPECT_EQ(bob.write("POST", at("sessions", 31) + "/end", when(now_ms())).status, 404u);
  for (const auto& path :
       {at("areas", 1), at("topics", 11), at("tasks", 21), at("exams", 41), at("sessions", 31)}) {
    // DELETE on another account's record answers 204 but, as checked below, removes nothing.
    EXPECT_EQ(bob.write("DELETE", path).status, 204u) << path;
  }
  // Ids are the account's own: the same ids are new records of bob's, and his
  // session runs beside ada's.
  data(bob.write("PUT", at("areas", 1), area("Bob's biology")));
  data(bob.write("PUT", at("topics", 11), topic(1, "Bob's cells")));
  // Bob's session starts while ada's is open, so the rule of one open session holds per account.
  EXPECT_EQ(bob.write("PUT", at("sessions", 32), start(11, now_ms())).status, 200u);
  // Ada's desk is as it was; her session has only run on.
  auto now = ada.library();
  EXPECT_EQ(now.at("open_session").at("id"), adas.at("open_session").at("id"));
  // open_session is taken out before comparing, as its elapsed time keeps growing.
  now.erase("open_session");
  adas.erase("open_session");
  EXPECT_EQ(now, adas);
  EXPECT_EQ(ada.exams().size(), 1u);
  EXPECT_EQ(bob.library().at("areas").at(0).at("name").as_string(), "Bob's biology");
}

TEST_F(StudyTest, ExamsKeepTheirOrderAndAreReplacedWhole) {
  Device ada(service, "ada@example.test");
  data(ada.write("PUT", at("areas", 1), area("Biology")));
  auto later = data(ada.write(
      "PUT", at("exams", 41),
      json::object{{"name", "  Bio I  "}, {"exam_date", "2027-03-02"}, {"area_id", id(1)}}));
  EXPECT_EQ(later.at("name").as_string(), "Bio I");
  // A new exam shows its countdown and has no outcome and no time.
  EXPECT_TRUE(later.at("show_countdown").as_bool());
  EXPECT_TRUE(later.at("passed").is_null());
  EXPECT_TRUE(later.at("exam_time").is_null());
  data(ada.write("PUT", at("exams", 42),
                 json::object{{"name", "Anatomy"}, {"exam_date", "2027-03-01"}}));
  data(ada.write(
      "PUT", at("exams", 43),
      json::object{{"name", "Zoology"}, {"exam_date", "2027-03-01"}, {"exam_time", "09:00"}}));
  std::vector<std::string> order;
  for (const auto& e : ada.exams()) order.emplace_back(e.at("id").as_string());
  // The list puts 43 before 42 on the same date, and 41, a day later, last.
  EXPECT_EQ(order, (std::vector<std::string>{id(43), id(42), id(41)}));

  // A PUT replaces the exam whole: area_id left out becomes null, a blank note becomes null, and
  // location is trimmed.
  auto past = data(ada.write("PUT", at("exams", 41),
                             json::object{{"name", "Bio I"},
                                          {"exam_date", "2026-12-01"},
                                          {"location", " Hall B "},
                                          {"note", "  "},
                                          {"show_countdown", false},
                                          {"result", "1.3"},
                                          {"passed", true}}));
  EXPECT_EQ(past.at("location").as_string(), "Hall B");
  EXPECT_TRUE(past.at("note").is_null());
  EXPECT_TRUE(past.at("area_id").is_null());
  EXPECT_FALSE(past.at("show_countdown").as_bool());
  EXPECT_TRUE(past.at("passed").as_bool());
  // created_at stays that of the first PUT.
  EXPECT_EQ(past.at("created_at"), later.at("created_at"));
  // Moved ahead without outcome and result: both are gone.
  auto moved = data(ada.write("PUT", at("exams", 41),
                              json::object{{"name", "Bio I"},
                                           {"exam_date", "2027-06-01"},
                                           {"result", nullptr},
                                           {"passed", nullptr}}));
  // Null for result and passed clears both.
  EXPECT_TRUE(moved.at("result").is_null());
  EXPECT_TRUE(moved.at("passed").is_null());

  EXPECT_EQ(ada.write("DELETE", at("exams", 42)).status, 204u);
  EXPECT_EQ(ada.write("DELETE", at("exams", 42)).status, 204u);
  // A deleted exam id refuses a new PUT with study_deleted.
  EXPECT_EQ(ada.write("PUT", at("exams", 42),
                      json::object{{"name", "Anatomy"}, {"exam_date", "2027-03-01"}})
                .code(),
            "study_deleted");
  // Two exams remain: 41 and 43.
  EXPECT_EQ(ada.exams().size(), 2u);
}

}  // namespace
}  // namespace qm::test
