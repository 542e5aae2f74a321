/*
 * End-to-end tests of the habit endpoints, driven over HTTP against a running service process with
 * the accounts of the TwoAccountsTest fixture. Device wraps a bearer-authenticated client: every
 * path gets the /api/v1 prefix, habit() creates a habit and its first schedule in two PUTs, and
 * tick() writes one entry, with ids built by test_uuid from small numbers. Tests write through
 * these helpers and then read back the habit list, the entry pages or the sync change feed to see
 * what the service kept. Refusals are checked by HTTP status plus either the error code or the
 * field named in errors.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>

#include "base/util/clock.hpp"
#include "support/accounts.hpp"
#include "support/service_process.hpp"

namespace qm::test {
namespace {

namespace json = boost::json;
// A device of the habit tests: paths below /api/v1, and habits made in one call.
struct Device : BearerDevice {
  using BearerDevice::BearerDevice;
  // Every request of these tests passes through this prefix, so paths here are written from
  // /habits onward.
  HttpResponse send(const std::string& method, const std::string& path, const json::value& body) {
    return BearerDevice::send(method, "/api/v1" + path, body);
  }
  HttpResponse get(const std::string& path) { return BearerDevice::get("/api/v1" + path); }
  // Returns the data array of the habit list; at() throws if the body lacks it.
  json::array habits() { return get("/habits").json().at("data").as_array(); }

  // A habit with one schedule from its start date.
  void habit(int n, const std::string& name, const std::string& start, const std::string& frequency,
             int target = 1) {
    // The schedule id is test_uuid(n + 100), so habit 1 gets schedule 101 and habit 2 gets 102;
    // tests that add schedules use other ids such as 300.
    auto h = send("PUT", "/habits/" + test_uuid(n),
                  json::object{{"name", name}, {"icon", "book"}, {"start_date", start}});
    // An ASSERT in a helper returns only from the helper; the calling test keeps running after the
    // failure is recorded.
    ASSERT_EQ(h.status, 200u) << h.body;
    auto s =
        send("PUT", "/habits/" + test_uuid(n) + "/schedules/" + test_uuid(n + 100),
             json::object{{"frequency", frequency}, {"target", target}, {"effective_from", start}});
    ASSERT_EQ(s.status, 200u) << s.body;
  }
  HttpResponse tick(int n, const std::string& type, const std::string& start, json::value value,
                    int entry = 0) {
    // The entry id defaults to test_uuid(1000 + n), so repeated ticks on habit 2 all send id 1002
    // unless entry is given.
    return send("PUT", "/habits/" + test_uuid(n) + "/entries/" + type + "/" + start,
                json::object{{"id", test_uuid(entry ? entry : 1000 + n)}, {"value", value}});
  }
  json::object changes() {
    // The since value lies before anything these tests write, so the feed holds all of the
    // account's changes.
    return get("/sync/changes?since=2000-01-01T00:00:00Z").json().at("data").as_object();
  }
};

using HabitsTest = TwoAccountsTest;

std::vector<std::string> field_of(const json::array& rows, const char* key) {
  std::vector<std::string> out;
  // as_string throws if a row's field is not a string.
  for (const auto& r : rows) out.emplace_back(r.at(key).as_string());
  return out;
}

TEST_F(HabitsTest, CreatesHabitsWithSchedulesAndKeepsTheirOrder) {
  Device ada(service, "ada@example.test");
  // The padded name must come back trimmed, and the daily target of 5 must be stored as 1.
  ada.habit(1, "  Read  ", "2026-03-01", "daily", 5);
  ada.habit(2, "Swim", "2026-03-01", "weekly", 2);

  auto list = ada.habits();
  ASSERT_EQ(list.size(), 2u);
  const auto& read = list[0].as_object();
  EXPECT_EQ(read.at("name").as_string(), "Read");
  // Orders follow creation: the first habit gets 0, the second 1.
  EXPECT_EQ(read.at("sort_order").as_int64(), 0);
  EXPECT_TRUE(read.at("waiting_since").is_null());
  EXPECT_EQ(read.at("archive_periods").as_array().size(), 0u);
  const auto& schedule = read.at("schedules").at(0);
  EXPECT_EQ(schedule.at("frequency").as_string(), "daily");
  EXPECT_EQ(schedule.at("target").as_int64(), 1) << "a daily rule always counts once";
  EXPECT_EQ(list[1].at("sort_order").as_int64(), 1);

  // A schedule with the date of another one replaces it; an update changes only what it names.
  auto changed = ada.send(
      "PUT", "/habits/" + test_uuid(2) + "/schedules/" + test_uuid(300),
      json::object{{"frequency", "monthly"}, {"target", 8}, {"effective_from", "2026-03-01"}});
  ASSERT_EQ(changed.status, 200u) << changed.body;
  // Schedule 300 has the same effective_from as habit 2's first schedule 102, so it takes that
  // one's place and the list holds only 300.
  EXPECT_EQ(field_of(changed.json().at("data").at("schedules").as_array(), "id"),
            std::vector<std::string>{test_uuid(300)});
  // The body names only waiting; the name stays Swim while waiting_since gets set.
  auto waiting = ada.send("PUT", "/habits/" + test_uuid(2), json::object{{"waiting", true}});
  ASSERT_EQ(waiting.status, 200u) << waiting.body;
  EXPECT_FALSE(waiting.json().at("data").at("waiting_since").is_null());
  EXPECT_EQ(waiting.json().at("data").at("name").as_string(), "Swim");

  // Swapping the two orders reverses the list, which shows the list is sorted by sort_order.
  auto order = ada.send("PUT", "/habits/order",
                        json::array{json::object{{"id", test_uuid(2)}, {"sort_order", 0}},
                                    json::object{{"id", test_uuid(1)}, {"sort_order", 1}}});
  ASSERT_EQ(order.status, 200u) << order.body;
  EXPECT_EQ(field_of(ada.habits(), "name"), (std::vector<std::string>{"Swim", "Read"}));

  struct Bad {
    std::string path;
    json::object body;
    std::string field;
  };
  // Each write must answer 422 and name its field in errors: a blank or 121-character name, an
  // impossible date, a missing name, an icon with markup or capitals, a weekly target of 100, an
  // unknown frequency. Habit 3 does not exist, so those bodies are creations; habit 1 exists, so
  // those are updates.
  const std::vector<Bad> bad = {
      {"/habits/" + test_uuid(3), {{"name", " "}, {"start_date", "2026-03-01"}}, "name"},
      {"/habits/" + test_uuid(3),
       {{"name", std::string(121, 'a')}, {"start_date", "2026-03-01"}},
       "name"},
      {"/habits/" + test_uuid(3), {{"name", "Run"}, {"start_date", "2026-02-30"}}, "start_date"},
      {"/habits/" + test_uuid(3), {{"start_date", "2026-03-01"}}, "name"},
      {"/habits/" + test_uuid(1), {{"icon", "<script>"}}, "icon"},
      {"/habits/" + test_uuid(1), {{"icon", "Book"}}, "icon"},
      {"/habits/" + test_uuid(1) + "/schedules/" + test_uuid(4),
       {{"frequency", "weekly"}, {"target", 100}, {"effective_from", "2026-04-01"}},
       "target"},
      {"/habits/" + test_uuid(1) + "/schedules/" + test_uuid(4),
       {{"frequency", "yearly"}, {"target", 1}, {"effective_from", "2026-04-01"}},
       "frequency"},
  };
  for (const auto& b : bad) {
    auto r = ada.send("PUT", b.path, b.body);
    EXPECT_EQ(r.status, 422u) << b.path << " " << json::serialize(b.body);
    EXPECT_TRUE(r.json().at("errors").as_object().contains(b.field)) << r.body;
  }
  // A schedule for habit 9, which the account does not have, answers 404.
  EXPECT_EQ(ada.send("PUT", "/habits/" + test_uuid(9) + "/schedules/" + test_uuid(4),
                     json::object{{"frequency", "daily"}, {"effective_from", "2026-04-01"}})
                .status,
            404u);
  // None of the refused writes created a habit.
  EXPECT_EQ(ada.habits().size(), 2u);
}

TEST_F(HabitsTest, ChecksTicksWithThePeriodArithmetic) {
  Device ada(service, "ada@example.test");
  ada.habit(1, "Read", "2026-03-01", "daily");
  ada.habit(2, "Swim", "2026-03-01", "weekly", 3);

  struct Case {
    int habit;
    std::string type, start;
    json::value value;
    unsigned status;
    std::string code;
  };
  // Habit 1 is daily with target 1, habit 2 weekly with target 3. Worked: 2 on a daily day exceeds
  // 1; 2026-02-28 is before the start date; a month_week on the daily habit or a day on the weekly
  // one is not active; February 30 and a week starting on the 10th are invalid; 4 exceeds 3 and
  // 1.5 is not whole; 3 on the week of the 8th and 1 on the 10th are accepted.
  const std::vector<Case> cases = {
      {1, "day", "2026-03-10", 2, 422, "entry_value_out_of_range"},
      {1, "day", "2026-02-28", 1, 422, "entry_period_not_active"},
      {1, "month_week", "2026-03-08", 1, 422, "entry_period_not_active"},
      {1, "day", "2026-02-30", 1, 422, "entry_period_invalid"},
      {2, "month_week", "2026-03-10", 1, 422, "entry_period_invalid"},
      {2, "month_week", "2026-03-08", 4, 422, "entry_value_out_of_range"},
      {2, "month_week", "2026-03-08", 1.5, 422, "entry_value_out_of_range"},
      {2, "day", "2026-03-09", 1, 422, "entry_period_not_active"},
      {2, "month_week", "2026-03-08", 3, 200, ""},
      {1, "day", "2026-03-10", 1, 200, ""},
  };
  for (const auto& c : cases) {
    // No entry id is given, so each tick sends the habit's default id.
    auto r = ada.tick(c.habit, c.type, c.start, c.value);
    EXPECT_EQ(r.status, c.status) << c.type << " " << c.start << " " << r.body;
    EXPECT_EQ(r.code(), c.code) << c.type << " " << c.start;
  }

  // One entry per habit, type and start: a tick made elsewhere updates it.
  auto again = ada.tick(2, "month_week", "2026-03-08", 2, 777);
  ASSERT_EQ(again.status, 200u) << again.body;
  // The id stays 1002 from the accepted tick even though 777 was sent, while the value becomes 2.
  EXPECT_EQ(again.json().at("data").at("id").as_string(), test_uuid(1002));
  EXPECT_EQ(again.json().at("data").at("value").as_int64(), 2);

  // An archived day does not count; archiving and restoring on one day leaves no trace.
  ASSERT_EQ(ada.send("POST", "/habits/" + test_uuid(1) + "/archive",
                     json::object{{"archived_from", "2026-03-12"}})
                .status,
            200u);
  // The 13th lies after the archive start on the 12th, and that span is still open.
  EXPECT_EQ(ada.tick(1, "day", "2026-03-13", 1).code(), "entry_period_not_active");
  auto restored = ada.send("POST", "/habits/" + test_uuid(1) + "/restore",
                           json::object{{"restored_from", "2026-03-15"}});
  ASSERT_EQ(restored.status, 200u) << restored.body;
  const auto restored_json = restored.json();
  const auto& period = restored_json.at("data").at("archive_periods").at(0);
  // Restoring closes the open span at the 15th instead of removing it.
  EXPECT_EQ(period.at("restored_from").as_string(), "2026-03-15");
  EXPECT_EQ(ada.tick(1, "day", "2026-03-15", 1).status, 200u);

  ASSERT_EQ(ada.send("POST", "/habits/" + test_uuid(2) + "/archive",
                     json::object{{"archived_from", "2026-03-20"}})
                .status,
            200u);
  auto same_day = ada.send("POST", "/habits/" + test_uuid(2) + "/restore",
                           json::object{{"restored_from", "2026-03-20"}});
  // Archived and restored on the 20th, the span is dropped, and habit 2 had no other span.
  EXPECT_EQ(same_day.json().at("data").at("archive_periods").as_array().size(), 0u);

  std::multiset<std::string> kinds;
  const auto feed = ada.changes();
  for (const auto& e : feed.at("activity_events").as_array()) {
    kinds.insert(std::string(e.at("kind").as_string()));
  }
  // Both archives and both restores appear, so the same-day pair that left no span still reaches
  // the feed.
  EXPECT_EQ(kinds.count("habit_created"), 2u);
  EXPECT_EQ(kinds.count("habit_archived"), 2u);
  EXPECT_EQ(kinds.count("habit_restored"), 2u);
}

TEST_F(HabitsTest, RecordsHabitEventsWithWhatTheActivityFeedTells) {
  Device ada(service, "ada@example.test");
  ada.habit(1, "Read", "2026-03-01", "daily");
  auto changed = ada.send(
      "PUT", "/habits/" + test_uuid(1) + "/schedules/" + test_uuid(5),
      json::object{{"frequency", "weekly"}, {"target", 3}, {"effective_from", "2026-04-01"}});
  ASSERT_EQ(changed.status, 200u) << changed.body;
  ASSERT_EQ(ada.send("POST", "/habits/" + test_uuid(1) + "/archive",
                     json::object{{"archived_from", "2026-04-10"}})
                .status,
            200u);
  ASSERT_EQ(ada.send("POST", "/habits/" + test_uuid(1) + "/restore",
                     json::object{{"restored_from", "2026-04-12"}})
                .status,
            200u);

  // The habit's first rule comes with its creation and is no change.
  const auto feed = ada.changes();
  const auto& rows = feed.at("activity_events").as_array();
  // Keyed by kind, so a second event of one kind would overwrite the first; four rows and four
  // keys together prove each kind occurs once.
  std::map<std::string, json::object> events;
  for (const auto& e : rows) {
    EXPECT_FALSE(e.at("occurred_at").as_string().empty());
    events[std::string(e.at("kind").as_string())] = e.at("data").as_object();
  }
  // Created, schedule changed, archived and restored: the first schedule adds no row of its own.
  ASSERT_EQ(rows.size(), 4u);
  ASSERT_EQ(events.size(), 4u);
  // Every event carries the habit's name and id.
  for (const auto& [kind, data] : events) {
    EXPECT_EQ(data.at("name").as_string(), "Read") << kind;
    EXPECT_EQ(data.at("habit_id").as_string(), test_uuid(1)) << kind;
  }
  // The schedule change records the rule it left, the rule it set and the date it takes effect.
  const auto& schedule = events.at("habit_schedule_changed");
  EXPECT_EQ(schedule.at("to").at("frequency").as_string(), "weekly");
  EXPECT_EQ(schedule.at("to").at("target").as_int64(), 3);
  EXPECT_EQ(schedule.at("from").at("frequency").as_string(), "daily");
  EXPECT_EQ(schedule.at("effective_from").as_string(), "2026-04-01");
  EXPECT_EQ(events.at("habit_archived").at("archived_from").as_string(), "2026-04-10");
  EXPECT_EQ(events.at("habit_restored").at("restored_from").as_string(), "2026-04-12");
}

TEST_F(HabitsTest, PagesEntriesAndDeletesReachTheFeedAsTombstones) {
  Device ada(service, "ada@example.test");
  Device bob(service, "bob@example.test");
  ada.habit(1, "Read", "2026-03-01", "daily");
  // Five daily entries from the 1st to the 5th, with entry ids 2001 to 2005.
  for (int d = 1; d <= 5; ++d) {
    char day[16];
    std::snprintf(day, sizeof day, "2026-03-%02d", d);
    ASSERT_EQ(ada.tick(1, "day", day, 1, 2000 + d).status, 200u);
  }

  std::vector<std::string> seen;
  std::string cursor;
  int pages = 0;
  // Follows next_cursor until it is null; the cap of 10 pages keeps a cursor that never ends from
  // looping forever.
  do {
    auto page = ada.get("/habit-entries?from=2026-03-02&to=2026-03-31&limit=2" +
                        (cursor.empty() ? "" : "&cursor=" + cursor));
    ASSERT_EQ(page.status, 200u) << page.body;
    const auto body = page.json();
    for (const auto& e : body.at("data").as_array()) {
      seen.emplace_back(e.at("period_start").as_string());
    }
    const auto& next = body.at("meta").at("next_cursor");
    cursor = next.is_null() ? "" : std::string(next.as_string());
    ++pages;
  } while (!cursor.empty() && pages < 10);
  // The window starts on the 2nd, so four entries come back, two per page at limit 2, and the
  // second page's cursor is null.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"2026-03-02", "2026-03-03", "2026-03-04", "2026-03-05"}));
  EXPECT_EQ(pages, 2);
  // A limit of 201, a from after to, and a cursor that cannot be read each answer 422.
  EXPECT_EQ(ada.get("/habit-entries?from=2026-03-01&to=2026-03-31&limit=201").status, 422u);
  EXPECT_EQ(ada.get("/habit-entries?from=2026-03-31&to=2026-03-01").status, 422u);
  EXPECT_EQ(ada.get("/habit-entries?cursor=nonsense").status, 422u);

  // Bob sees none of it and cannot touch it.
  EXPECT_TRUE(bob.habits().empty());
  EXPECT_TRUE(bob.get("/habit-entries").json().at("data").as_array().empty());
  // Ada's habit answers 404 to Bob for writes as well as reads.
  EXPECT_EQ(bob.tick(1, "day", "2026-03-06", 1).status, 404u);
  EXPECT_EQ(bob.send("DELETE", "/habits/" + test_uuid(1), json::object{}).status, 404u);
  // Bob's change feed holds none of Ada's rows.
  EXPECT_TRUE(bob.changes().empty());

  ASSERT_EQ(ada.send("DELETE", "/habits/" + test_uuid(1), json::object{}).status, 204u);
  // A second delete of the same habit still answers 204.
  EXPECT_EQ(ada.send("DELETE", "/habits/" + test_uuid(1), json::object{}).status, 204u);
  EXPECT_TRUE(ada.habits().empty());
  EXPECT_TRUE(ada.get("/habit-entries").json().at("data").as_array().empty());
  EXPECT_EQ(ada.tick(1, "day", "2026-03-06", 1).status, 404u);
  const auto feed = ada.changes();
  // After the delete, each row of the habit, its schedules and its entries reaches the feed with
  // deleted_at set.
  for (const char* table : {"habits", "habit_schedules", "habit_entries"}) {
    for (const auto& row : feed.at(table).as_array()) {
      EXPECT_FALSE(row.at("deleted_at").is_null()) << table;
    }
  }
  // All five entries appear in the feed, none dropped by the delete.
  EXPECT_EQ(feed.at("habit_entries").as_array().size(), 5u);
}

// The calendar's ends: each tick is answered (refused as out of reach, the
// year 9999 being far from today), and the service keeps serving afterwards.
TEST_F(HabitsTest, AnswersTicksAtTheEndsOfTheCalendar) {
  Device ada(service, "ada@example.test");
  // Habits start in year 1, so no date in the cases falls before a start date.
  ada.habit(1, "Read", "0001-01-01", "daily");
  ada.habit(2, "Swim", "0001-01-01", "weekly", 3);
  ada.habit(3, "Save", "0001-01-01", "monthly", 2);
  // The six well-formed dates at both ends of the year range refuse with not active; the three
  // malformed ones, day 32, year 10000 and year 0, refuse with invalid, so reach and form get
  // different codes.
  struct Case {
    int habit;
    const char* type;
    const char* start;
    const char* code;
  } cases[] = {
      {1, "day", "9999-12-31", "entry_period_not_active"},
      {2, "month_week", "9999-12-29", "entry_period_not_active"},
      {3, "month", "9999-12-01", "entry_period_not_active"},
      {1, "day", "0001-01-01", "entry_period_not_active"},
      {2, "month_week", "0001-01-29", "entry_period_not_active"},
      {3, "month", "0001-01-01", "entry_period_not_active"},
      {1, "day", "9999-12-32", "entry_period_invalid"},
      {1, "day", "10000-01-01", "entry_period_invalid"},
      {1, "day", "0000-12-31", "entry_period_invalid"},
  };
  for (const auto& c : cases) {
    auto r = ada.tick(c.habit, c.type, c.start, 1);
    EXPECT_EQ(r.status, 422u) << c.type << " " << c.start << " " << r.body;
    EXPECT_EQ(r.code(), c.code) << c.type << " " << c.start;
  }
  // Days within reach of today still count.
  auto today = ada.get("/todo").json().at("data").at("today").as_string();
  EXPECT_EQ(ada.tick(1, "day", std::string(today), 1).status, 200u);
  // stop() returning 0 means the process exited with status 0 after the calendar-end requests.
  EXPECT_EQ(service.stop(), 0);
}

// Orders stay within the whole numbers the app can hold, and the next one
// never overflows; unknown keys and fields of other records are told apart.
TEST_F(HabitsTest, KeepsOrdersWithinTheAppsNumbers) {
  Device ada(service, "ada@example.test");
  ada.habit(1, "Read", "2026-03-01", "daily");
  const std::int64_t safe = 9007199254740991;  // 2^53 - 1
  // Worked: 2^53 and INT64_MAX lie past the largest safe whole number, -1 is below zero, and the
  // largest uint64 is past both; only 2^53 - 1 itself is accepted.
  struct Case {
    json::value sort_order;
    unsigned status;
  } cases[] = {
      {safe + 1, 422}, {INT64_MAX, 422},
      {-1, 422},       {json::value(std::uint64_t{18446744073709551615u}), 422},
      {safe, 200},
  };
  for (const auto& c : cases) {
    auto r =
        ada.send("PUT", "/habits/order",
                 json::array{json::object{{"id", test_uuid(1)}, {"sort_order", c.sort_order}}});
    EXPECT_EQ(r.status, c.status) << json::serialize(c.sort_order) << r.body;
  }
  // The next habit comes after the largest order without wrapping round.
  ada.habit(2, "Swim", "2026-03-01", "daily");
  // Habit 1 sits at 2^53 - 1, so the new habit gets that same order instead of 2^53, and both read
  // back equal.
  for (const auto& h : ada.habits()) EXPECT_EQ(h.at("sort_order").as_int64(), safe);
}

TEST_F(HabitsTest, HabitWritesTravelInTheMutationBatch) {
  Device ada(service, "ada@example.test");
  // m-3 puts 3 into a weekly target of 2 and is rejected, yet m-4 after it still applies, so
  // outcomes are per mutation.
  json::array batch{
      mutation("m-1", "PUT", "/habits/" + test_uuid(1),
               json::object{{"name", "Read"}, {"icon", nullptr}, {"start_date", "2026-03-01"}}),
      mutation(
          "m-2", "PUT", "/habits/" + test_uuid(1) + "/schedules/" + test_uuid(2),
          json::object{{"frequency", "weekly"}, {"target", 2}, {"effective_from", "2026-03-01"}}),
      mutation("m-3", "PUT", "/habits/" + test_uuid(1) + "/entries/month_week/2026-03-01",
               json::object{{"id", test_uuid(3)}, {"value", 3}}),
      mutation("m-4", "PUT", "/habits/" + test_uuid(1) + "/entries/month_week/2026-03-08",
               json::object{{"id", test_uuid(4)}, {"value", 2}}),
  };
  // Made on the device a few hours ago: the records keep that time.
  const auto made = util::format_utc(util::now() - std::chrono::hours(5));
  // Each mutation carries a client_time five hours back, and created_at must echo it exactly.
  for (auto& m : batch) m.as_object()["client_time"] = made;
  auto r = ada.send("POST", "/sync/mutations", json::object{{"mutations", batch}});
  ASSERT_EQ(r.status, 200u) << r.body;
  const auto answer = r.json();
  const auto& results = answer.at("data").as_array();
  EXPECT_EQ(results.at(0).at("outcome").as_string(), "applied");
  EXPECT_EQ(results.at(1).at("outcome").as_string(), "applied");
  EXPECT_EQ(results.at(2).at("outcome").as_string(), "rejected");
  EXPECT_EQ(results.at(3).at("outcome").as_string(), "applied");
  // The result carries the endpoint's response body, so the applied entry shows its created_at.
  EXPECT_EQ(results.at(3).at("body").at("data").at("created_at").as_string(), made);
  EXPECT_EQ(ada.habits().at(0).at("created_at").as_string(), made);
  // The habit holds only the schedule m-2 wrote.
  EXPECT_EQ(ada.habits().at(0).at("schedules").as_array().size(), 1u);
}

}  // namespace
}  // namespace qm::test
