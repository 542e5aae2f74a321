/*
 * End-to-end tests of the study-log HTTP API, run against a started service process with the two
 * accounts of TwoAccountsTest. A Device wraps an authenticated BearerDevice and prefixes every
 * write with /api/v1/study-log, so tests speak in short entry paths built by entry(n) from
 * test_uuid(n). Sessions are PUT whole, PATCHed field by field and DELETEd, then read back through
 * log(), which checks for a 200 and unwraps the data object; ids_of reduces that reply to entry
 * ids in the order the service lists them. Further tests cover day boundaries in the account's
 * zone, field validation and localized messages, desk rows inserted straight into the database,
 * per-account isolation and replayed sync batches.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/domains.hpp"
#include "base/db/database.hpp"
#include "base/util/clock.hpp"
#include "base/util/dates.hpp"
#include "support/accounts.hpp"
#include "support/service_process.hpp"

namespace qm::test {
namespace {

namespace json = boost::json;
using namespace std::chrono;

// Inherits BearerDevice's constructors, so it is built from the service and an account email
// exactly like its base; the members below only add study-log paths and reply unwrapping.
struct Device : BearerDevice {
  using BearerDevice::BearerDevice;
  // `path` is appended to /api/v1/study-log, so it is either empty or starts with a slash, as
  // entry() and "/settings" do; `key` goes through to send unchanged, and the batch test repeats
  // one key to get the same answer twice.
  HttpResponse write(const std::string& method, const std::string& path,
                     const json::value& body = json::object{}, const std::string& key = {}) {
    return send(method, "/api/v1/study-log" + path, body, key);
  }
  // `query` is appended verbatim, e.g. "?from=2026-05-01&to=2026-05-02". A non-200 reply only
  // records a failure; the at("data") after it then throws on the error body and ends the test
  // there.
  json::object log(const std::string& query = {}) {
    auto res = get("/api/v1/study-log" + query);
    EXPECT_EQ(res.status, 200u) << res.body;
    return res.json().at("data").as_object();
  }
  // Returns the whole reply object rather than just data, and callers read its data array, which
  // holds one result per mutation in the order they were sent.
  json::object batch(const json::array& mutations) {
    auto res = send("POST", "/api/v1/sync/mutations", json::object{{"mutations", mutations}});
    EXPECT_EQ(res.status, 200u) << res.body;
    return res.json().as_object();
  }
  // ASSERT in a void helper returns only from this helper, so a failed zone change is reported but
  // the calling test goes on with the old zone.
  void zone(const std::string& timezone) {
    ASSERT_EQ(send("PATCH", "/api/v1/me", json::object{{"timezone", timezone}}).status, 200u);
  }
};

// The same n always yields the same id, e.g. entry(1) is "/entries/" plus test_uuid(1), which lets
// one test write, patch and delete the same session by number.
std::string entry(long n) {
  return "/entries/" + test_uuid(n);
}

// A session body starting `ago` before now and lasting `seconds`.
json::object session(util::Instant start, std::int64_t seconds, const char* source = "manual") {
  // A complete, valid PUT body. started_at is the UTC text of `start`; no end is sent, and the
  // service derives ended_at as start plus duration_seconds, so 2700 seconds comes back as an end
  // 45 minutes later.
  return {{"source", source},
          {"started_at", util::format_utc(start)},
          {"duration_seconds", seconds},
          {"subject", "Biology"},
          {"topic_name", "Meiosis"},
          {"note", ""}};
}

// Takes any response, so a write can be passed straight through; on a status other than 200 the
// failure is recorded and at("data") then throws on the error body.
json::object data(const HttpResponse& r) {
  EXPECT_EQ(r.status, 200u) << r.body;
  return r.json().at("data").as_object();
}

// Keeps the service's order, so comparing against a vector checks ordering too; in these tests the
// session with the later start is listed first.
std::vector<std::string> ids_of(const json::object& log) {
  std::vector<std::string> out;
  for (const auto& e : log.at("entries").as_array()) out.emplace_back(e.at("id").as_string());
  return out;
}

using StudyLogTest = TwoAccountsTest;

TEST_F(StudyLogTest, SessionsAreSavedChangedAndRemoved) {
  Device ada(service, "ada@example.test");
  // A fresh account's log has no entries, no subjects and a weekly goal of null rather than zero.
  auto empty = ada.log();
  EXPECT_TRUE(empty.at("entries").as_array().empty());
  EXPECT_TRUE(empty.at("subjects").as_array().empty());
  EXPECT_TRUE(empty.at("weekly_goal_minutes").is_null());

  // Floored to whole seconds so the started_at the service echoes equals format_utc(start)
  // exactly; thirty hours back keeps both sessions of this test well in the past.
  const auto start = floor<seconds>(util::now() - hours(30));
  auto body = session(start, 2700);
  // Padding is sent on purpose: the stored subject comes back trimmed to "Biology".
  body["subject"] = "  Biology ";
  auto e = data(ada.write("PUT", entry(1), body));
  EXPECT_EQ(e.at("id").as_string(), test_uuid(1));
  EXPECT_EQ(e.at("source").as_string(), "manual");
  // The date is computed in Europe/Berlin, the zone this expectation takes the account to have
  // while no zone() call has been made.
  EXPECT_EQ(e.at("date").as_string(), util::date_in_zone("Europe/Berlin", start));
  EXPECT_EQ(e.at("started_at").as_string(), util::format_utc(start));
  EXPECT_EQ(e.at("ended_at").as_string(), util::format_utc(start + seconds(2700)));
  EXPECT_EQ(e.at("subject").as_string(), "Biology");
  EXPECT_EQ(e.at("topic_name").as_string(), "Meiosis");
  // An entry written through this API links no topic, so topic is null, and its goal is an empty
  // string rather than null.
  EXPECT_TRUE(e.at("topic").is_null());
  EXPECT_EQ(e.at("goal").as_string(), "");

  // A later timer run with another subject; a blank topic is stored as none.
  auto later = session(start + hours(2), 1500, "timer");
  // Two hours after the first session, so it sorts first in the log; the blank topic_name is
  // checked to come back as null.
  later["subject"] = "Chemistry";
  later["topic_name"] = " ";
  data(ada.write("PUT", entry(2), later));
  auto log = ada.log();
  EXPECT_EQ(ids_of(log), (std::vector{test_uuid(2), test_uuid(1)}));
  EXPECT_TRUE(log.at("entries").at(0).at("topic_name").is_null());
  // Subjects are distinct and ordered by last use: Chemistry was written last, so it precedes
  // Biology.
  EXPECT_EQ(log.at("subjects"), (json::array{"Chemistry", "Biology"}));

  // Saving again replaces the session and keeps its source; the subject used
  // last goes first.
  body["duration_seconds"] = 3600;
  body["note"] = "Went well";
  // A second PUT of entry 1 replaces it: the new duration applies and the source stays "manual".
  e = data(ada.write("PUT", entry(1), body));
  EXPECT_EQ(e.at("duration_seconds").as_int64(), 3600);
  // The end follows the new duration: 3600 seconds puts ended_at exactly one hour after start.
  EXPECT_EQ(e.at("ended_at").as_string(), util::format_utc(start + hours(1)));
  // Rewriting entry 1 counts as using Biology, so it is first again; the entry count stays at two
  // because the PUT replaced rather than added.
  EXPECT_EQ(ada.log().at("subjects"), (json::array{"Biology", "Chemistry"}));
  EXPECT_EQ(ada.log().at("entries").as_array().size(), 2u);

  // A patch changes only what it names.
  e = data(ada.write("PATCH", entry(1), json::object{{"note", "Revisit crossing over"}}));
  EXPECT_EQ(e.at("note").as_string(), "Revisit crossing over");
  EXPECT_EQ(e.at("subject").as_string(), "Biology");
  // An explicit null clears the subject, while the topic_name and source the patch does not name
  // survive.
  e = data(ada.write("PATCH", entry(1), json::object{{"subject", nullptr}}));
  EXPECT_TRUE(e.at("subject").is_null());
  EXPECT_EQ(e.at("topic_name").as_string(), "Meiosis");
  EXPECT_EQ(e.at("source").as_string(), "manual");
  // An unknown id and a malformed id both answer 404, not a validation error.
  EXPECT_EQ(ada.write("PATCH", entry(9), json::object{{"note", "x"}}).status, 404u);
  EXPECT_EQ(ada.write("PATCH", "/entries/not-an-id", json::object{{"note", "x"}}).status, 404u);

  // Removing twice reaches the same state.
  EXPECT_EQ(ada.write("DELETE", entry(2)).status, 204u);
  // The second DELETE of an already removed entry still answers 204.
  EXPECT_EQ(ada.write("DELETE", entry(2)).status, 204u);
  EXPECT_EQ(ids_of(ada.log()), (std::vector{test_uuid(1)}));

  // The weekly goal, set and taken away again.
  EXPECT_EQ(data(ada.write("PUT", "/settings", json::object{{"weekly_goal_minutes", 300}}))
                .at("weekly_goal_minutes")
                .as_int64(),
            300);
  // The goal set through /settings shows up in the log reply.
  EXPECT_EQ(ada.log().at("weekly_goal_minutes").as_int64(), 300);
  // Sending null clears the goal back to the null a new account starts with.
  data(ada.write("PUT", "/settings", json::object{{"weekly_goal_minutes", nullptr}}));
  EXPECT_TRUE(ada.log().at("weekly_goal_minutes").is_null());
}

// A session's date is the day it began in the account's zone, and a range
// takes both its ends.
TEST_F(StudyLogTest, DatesAreDaysOfTheAccountsZone) {
  Device ada(service, "ada@example.test");
  ada.zone("Pacific/Kiritimati");  // UTC+14: most of the UTC day is the next day there
  // A UTC midnight three days back, so every time built from it below stays in the past.
  const auto utc_midnight = floor<days>(util::now() - days(3));
  // The zone's offset is read from the zone data at that instant instead of being hard-coded.
  const auto offset = *util::utc_offset_seconds("Pacific/Kiritimati", utc_midnight);
  // Worked through: with an offset of 14 hours, local midnight falls 14 hours before utc_midnight;
  // adding a day gives the local midnight 10 hours after utc_midnight, which is still about two
  // days in the past.
  const auto midnight = utc_midnight - seconds(offset) + days(1);
  const auto before = util::date_in_zone("Pacific/Kiritimati", midnight - minutes(30));
  const auto after = util::date_in_zone("Pacific/Kiritimati", midnight + minutes(30));
  // If both half-hours fell on the same local day, the date checks below would prove nothing.
  ASSERT_NE(before, after);
  // Begun half an hour before midnight and running across it.
  EXPECT_EQ(data(ada.write("PUT", entry(1), session(midnight - minutes(30), 3600)))
                .at("date")
                .as_string(),
            before);
  // Entry 1 runs from 23:30 to 00:30 local time and still takes the date before midnight; entry 2,
  // begun after midnight, takes the next date.
  EXPECT_EQ(
      data(ada.write("PUT", entry(2), session(midnight + minutes(30), 600))).at("date").as_string(),
      after);

  // from and to are inclusive day bounds: from=to=before returns only the session begun that day.
  EXPECT_EQ(ids_of(ada.log("?from=" + before + "&to=" + before)), (std::vector{test_uuid(1)}));
  // An open-ended range with only from, or only to, is bounded on that side alone.
  EXPECT_EQ(ids_of(ada.log("?from=" + after)), (std::vector{test_uuid(2)}));
  EXPECT_EQ(ids_of(ada.log("?to=" + before)), (std::vector{test_uuid(1)}));
  // Across both days both entries come back, the later start first.
  EXPECT_EQ(ids_of(ada.log("?from=" + before + "&to=" + after)),
            (std::vector{test_uuid(2), test_uuid(1)}));
  // A range ending the day before the first session yields an empty list, not an error.
  EXPECT_TRUE(ada.log("?to=" + util::add_days(before, -1)).at("entries").as_array().empty());

  // Each query is refused with 422 validation_failed: a date that does not exist, a word instead
  // of a date, and a range whose from lies after its to.
  for (const char* bad : {"?from=2026-02-30", "?to=yesterday", "?from=2026-05-02&to=2026-05-01"}) {
    auto r = ada.get(std::string("/api/v1/study-log") + bad);
    EXPECT_EQ(r.status, 422u) << bad;
    EXPECT_EQ(r.code(), "validation_failed") << bad;
  }
}

TEST_F(StudyLogTest, BadInputNamesTheField) {
  Device ada(service, "ada@example.test");
  const auto now = floor<seconds>(util::now());
  const auto ok = session(now - hours(2), 3600);
  // Copies the valid body and overwrites one field, so each case below fails for one reason only.
  auto with = [&](const char* key, json::value_ref v) {
    auto b = ok;
    b[key] = json::value(v);
    return b;
  };
  // Copies the valid body and drops one field, to show that field is required.
  auto without = [&](const char* key) {
    auto b = ok;
    b.erase(key);
    return b;
  };
  struct Bad {
    json::object body;
    const char* field;
  };
  // The limits these cases mark: a source from a fixed, case-sensitive set, duration_seconds a
  // whole JSON number from 1 to 43200, a parseable started_at, subject up to 80 characters,
  // topic_name up to 120, note up to 2000, and no non-empty goal.
  const std::vector<Bad> cases = {
      {with("source", "desk"), "source"},
      {with("source", "TIMER"), "source"},
      {without("source"), "source"},
      {with("duration_seconds", 0), "duration_seconds"},
      {with("duration_seconds", 43201), "duration_seconds"},
      {with("duration_seconds", 90.5), "duration_seconds"},
      {with("duration_seconds", "60"), "duration_seconds"},
      {without("duration_seconds"), "duration_seconds"},
      {with("started_at", "yesterday"), "started_at"},
      {with("started_at", "2026-13-01T10:00:00Z"), "started_at"},
      {without("started_at"), "started_at"},
      {with("subject", std::string(81, 's')), "subject"},
      {with("subject", 7), "subject"},
      {with("topic_name", std::string(121, 't')), "topic_name"},
      {with("note", std::string(2001, 'n')), "note"},
      {with("goal", "Finish"), "goal"},
      // Ends six minutes from now: past the margin for a fast device clock.
      {with("started_at", util::format_utc(now + minutes(6) - seconds(600))), "started_at"},
  };
  // Each case is written to entry 1; as none should be stored, the same id can be reused every
  // time.
  for (const auto& c : cases) {
    auto r = ada.write("PUT", entry(1), c.body);
    EXPECT_EQ(r.status, 422u) << c.field << " " << json::serialize(c.body);
    // The errors map is read only on a 422, since another status need not carry it.
    if (r.status != 422u) continue;
    EXPECT_EQ(r.code(), "validation_failed");
    EXPECT_TRUE(r.json().at("errors").as_object().contains(c.field)) << r.body;
  }
  // Goal limits: whole minutes from 30 to 6000; an empty body is refused rather than read as
  // clearing the goal, which takes an explicit null.
  for (auto [body, field] :
       {std::pair{json::object{{"weekly_goal_minutes", 29}}, "weekly_goal_minutes"},
        std::pair{json::object{{"weekly_goal_minutes", 6001}}, "weekly_goal_minutes"},
        std::pair{json::object{{"weekly_goal_minutes", 1.5}}, "weekly_goal_minutes"},
        std::pair{json::object{}, "weekly_goal_minutes"}}) {
    auto r = ada.write("PUT", "/settings", body);
    EXPECT_EQ(r.status, 422u) << json::serialize(body);
    EXPECT_TRUE(r.json().at("errors").as_object().contains(field)) << r.body;
  }
  // None of the refused PUTs left an entry behind.
  EXPECT_TRUE(ada.log().at("entries").as_array().empty());

  // The edges that hold: 720 minutes that ended an hour ago, an end a few
  // minutes ahead of the service's clock, the goal's ends, text at its limit.
  data(ada.write("PUT", entry(2), session(now - hours(13), 43200)));
  // Begun six minutes ago and lasting 600 seconds, it ends four minutes after the service's now
  // and is still accepted.
  data(ada.write("PUT", entry(3), session(now + minutes(4) - seconds(600), 600, "timer")));
  data(ada.write("PUT", "/settings", json::object{{"weekly_goal_minutes", 30}}));
  data(ada.write("PUT", "/settings", json::object{{"weekly_goal_minutes", 6000}}));
  auto full = with("note", std::string(2000, 'n'));
  full["subject"] = std::string(80, 's');
  std::string accented;  // characters are counted, not bytes
  // Each "ä" is two bytes in UTF-8, so this text is 240 bytes but 120 characters, exactly the
  // topic limit.
  for (int i = 0; i < 120; ++i) accented += "ä";
  full["topic_name"] = accented;
  data(ada.write("PUT", entry(4), full));
  // A PATCH is held to the same length limit as a PUT.
  auto patched = ada.write("PATCH", entry(4), json::object{{"topic_name", std::string(121, 't')}});
  EXPECT_EQ(patched.status, 422u);
  // The source of an entry cannot be changed by a PATCH.
  EXPECT_EQ(ada.write("PATCH", entry(4), json::object{{"source", "timer"}}).status, 422u);

  // The messages in the caller's language.
  auto auth = ada.auth;
  auth["Accept-Language"] = "de";
  // Sent through http.send_json to pass the modified headers; a start one hour ahead with the
  // one-hour duration of `ok` ends in the future.
  auto de = ada.http.send_json("PUT", "/api/v1/study-log" + entry(1),
                               with("started_at", util::format_utc(now + hours(1))), auth);
  EXPECT_EQ(de.json().at("errors").at("started_at").at(0).as_string(),
            "Eine Lerneinheit kann nicht in der Zukunft enden.");
  de = ada.http.send_json("PUT", "/api/v1/study-log/settings",
                          json::object{{"weekly_goal_minutes", 10}}, auth);
  // The message quotes the accepted range of 30 to 6000 minutes, with German digit grouping.
  EXPECT_EQ(de.json().at("errors").at("weekly_goal_minutes").at(0).as_string(),
            "Hier wird ein Ziel von 30 bis 6.000 Minuten erwartet.");
}

// Sessions of the study desk take a review and nothing else here.
TEST_F(StudyLogTest, DeskSessionsOnlyTakeAReview) {
  Device ada(service, "ada@example.test");
  {
    // The database is opened directly to insert a row with source 'desk', a source the PUT
    // validation refuses.
    auto db = db::open_database(service.db_url(), service.data_dir().string(), {});
    db->write([](db::Session& s) {
      // The user id is looked up by normalized email; the result of query_one is dereferenced, so
      // the fixture account must already exist.
      const auto user =
          s.query_one("SELECT id FROM users WHERE email_normalized = ?", {"ada@example.test"})
              ->text(0);
      // The row carries a goal, which no entry written through this API can have.
      s.execute(
          "INSERT INTO study_log_entries (id, user_id, source, date, started_at, ended_at, "
          "duration_seconds, subject, topic_name, topic_id, goal, note, created_at, updated_at) "
          "VALUES (?, ?, 'desk', '2026-03-02', '2026-03-02T09:00:00.000Z', "
          "'2026-03-02T09:25:00.000Z', 1500, 'Biology', 'Meiosis', NULL, 'Summary', '', "
          "'2026-03-02T09:25:00.000Z', '2026-03-02T09:25:00.000Z')",
          {test_uuid(1), user});
    });
  }
  const auto before = ada.log();
  ASSERT_EQ(before.at("entries").at(0).at("source").as_string(), "desk");
  EXPECT_EQ(before.at("entries").at(0).at("goal").as_string(), "Summary");

  // Replacing a desk entry is refused, and the error is reported on id.
  auto put = ada.write("PUT", entry(1), session(floor<seconds>(util::now() - hours(3)), 600));
  EXPECT_EQ(put.status, 422u);
  EXPECT_TRUE(put.json().at("errors").as_object().contains("id")) << put.body;
  EXPECT_EQ(ada.write("DELETE", entry(1)).status, 422u);
  EXPECT_EQ(ada.write("PATCH", entry(1), json::object{{"subject", "Chemistry"}}).status, 422u);
  // Deleting it, changing its subject, or a patch that mixes note with another field are all
  // refused as a whole.
  EXPECT_EQ(
      ada.write("PATCH", entry(1), json::object{{"note", "Fine"}, {"topic_name", "x"}}).status,
      422u);
  // The full log still equals the snapshot, so none of the refused requests changed anything.
  EXPECT_EQ(ada.log(), before);

  // A patch of the note alone is the one change a desk entry takes; its source and subject stay as
  // inserted.
  auto e = data(ada.write("PATCH", entry(1), json::object{{"note", "Crossing over is clear"}}));
  EXPECT_EQ(e.at("note").as_string(), "Crossing over is clear");
  EXPECT_EQ(e.at("source").as_string(), "desk");
  EXPECT_EQ(e.at("subject").as_string(), "Biology");
}

TEST_F(StudyLogTest, AccountsSeeAndTouchOnlyTheirOwnLog) {
  Device ada(service, "ada@example.test");
  Device bob(service, "bob@example.test");
  const auto start = floor<seconds>(util::now() - hours(5));
  data(ada.write("PUT", entry(1), session(start, 1800)));
  data(ada.write("PUT", "/settings", json::object{{"weekly_goal_minutes", 120}}));
  const auto adas = ada.log();

  const auto bobs = bob.log();
  EXPECT_TRUE(bobs.at("entries").as_array().empty());
  EXPECT_TRUE(bobs.at("subjects").as_array().empty());
  EXPECT_TRUE(bobs.at("weekly_goal_minutes").is_null());
  // Ada's entry reads as missing to bob: his PATCH gets 404, and his DELETE answers 204 as for any
  // absent id while leaving her entry in place.
  EXPECT_EQ(bob.write("PATCH", entry(1), json::object{{"note", "mine"}}).status, 404u);
  EXPECT_EQ(bob.write("DELETE", entry(1)).status, 204u);
  // The same id is simply a session of bob's own.
  auto own = session(start, 600, "timer");
  own["subject"] = "History";
  data(bob.write("PUT", entry(1), own));
  EXPECT_EQ(bob.log().at("entries").at(0).at("subject").as_string(), "History");
  // Ada's log is unchanged after bob wrote a session under the same id.
  EXPECT_EQ(ada.log(), adas);
}

// The writes travel in a batch, each in its own transaction, and a batch
// sent again changes nothing twice.
TEST_F(StudyLogTest, BatchedWritesApplyOnceAndKeepTheirOrder) {
  Device ada(service, "ada@example.test");
  const auto start = floor<seconds>(util::now() - hours(4));
  // Six mutations: a timer session, a note patch on it, a zero-length session, a session created
  // and then deleted, and a weekly goal.
  json::array batch = {
      mutation("m-1", "PUT", "/study-log" + entry(1), session(start, 1500, "timer")),
      mutation("m-2", "PATCH", "/study-log" + entry(1), json::object{{"note", "Good run"}}),
      mutation("m-3", "PUT", "/study-log" + entry(2), session(start + hours(1), 0)),
      mutation("m-4", "PUT", "/study-log" + entry(3), session(start + hours(2), 900)),
      mutation("m-5", "DELETE", "/study-log" + entry(3)),
      mutation("m-6", "PUT", "/study-log/settings", json::object{{"weekly_goal_minutes", 600}}),
  };
  // The expected outcome of each mutation in order; the rejected zero-length session does not stop
  // the ones after it.
  const char* outcomes[] = {"applied", "applied", "rejected", "applied", "applied", "applied"};
  auto first = ada.batch(batch);
  const auto& results = first.at("data").as_array();
  // Asserted, so the loop below never indexes past the results.
  ASSERT_EQ(results.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(results[i].at("outcome").as_string(), outcomes[i]) << json::serialize(results[i]);
  }
  // Only entry 1 remains: entry 2 was never stored and entry 3 was deleted in the same batch.
  const auto after = ada.log();
  EXPECT_EQ(ids_of(after), (std::vector{test_uuid(1)}));
  EXPECT_EQ(after.at("entries").at(0).at("note").as_string(), "Good run");
  EXPECT_EQ(after.at("weekly_goal_minutes").as_int64(), 600);

  // The answer got lost and the device sends it all again, after a change
  // made elsewhere: the repeat changes nothing.
  data(ada.write("PATCH", entry(1), json::object{{"note", "Changed on the laptop"}}));
  // The replay reports the same outcomes as the first run, the rejection included.
  auto again = ada.batch(batch);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(again.at("data").at(i).at("outcome").as_string(), outcomes[i]);
  }
  auto now = ada.log();
  EXPECT_EQ(ids_of(now), (std::vector{test_uuid(1)}));
  // The note written from elsewhere survives, so the replayed m-2 patch was not applied again.
  EXPECT_EQ(now.at("entries").at(0).at("note").as_string(), "Changed on the laptop");

  // A direct write with an idempotency key, repeated, answers the same.
  auto a = ada.write("PUT", entry(5), session(start, 300), "k-1");
  // The same idempotency key and body a second time.
  auto b = ada.write("PUT", entry(5), session(start, 300), "k-1");
  EXPECT_EQ(b.status, 200u);
  // The second answer is JSON-identical to the first.
  EXPECT_EQ(a.json(), b.json());
}

}  // namespace
}  // namespace qm::test
