/*
 * Drives the running service over HTTP as signed-in devices to check the gift board's four kinds
 * (people, mentions, occasions and gifts) end to end. Device adds helpers on top of BearerDevice:
 * writes under /api/v1/gifts, a full board read, a batch of queued mutations and a timezone
 * change. Records are named by small numbers turned into test uuids, and record() finds them in a
 * board. Most tests compare whole boards before and after, to show that a rejected write changes
 * nothing and that each write's answer matches a fresh read.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "base/util/clock.hpp"
#include "base/util/dates.hpp"
#include "support/accounts.hpp"
#include "support/service_process.hpp"

namespace qm::test {
namespace {

namespace json = boost::json;
using namespace std::chrono;

// A device of the gift tests: paths below /api/v1 and the board.
struct Device : BearerDevice {
  using BearerDevice::BearerDevice;
  // Every path is appended to /api/v1/gifts, so callers pass only "/kind/id". The key goes
  // straight through to send; the last test uses it as an idempotency key.
  HttpResponse write(const std::string& method, const std::string& path,
                     const json::value& body = json::object{}, const std::string& key = {}) {
    return send(method, "/api/v1/gifts" + path, body, key);
  }
  // Reads the board from the data member of a plain GET; the other helpers compare against this
  // fresh read.
  json::object board() { return get("/api/v1/gifts").json().at("data").as_object(); }
  // Expects 200 for the batch as a whole; each mutation's own outcome is in the data array, and
  // the caller checks those.
  json::object batch(const json::array& mutations) {
    auto res = send("POST", "/api/v1/sync/mutations", json::object{{"mutations", mutations}});
    EXPECT_EQ(res.status, 200u) << res.body;
    return res.json().as_object();
  }
  // ASSERT_EQ in a void member ends only this helper on failure, not the calling test.
  void zone(const std::string& timezone) {
    ASSERT_EQ(send("PATCH", "/api/v1/me", json::object{{"timezone", timezone}}).status, 200u);
  }
};

// The same n always gives the same uuid, so one number names one record across calls and also
// across accounts.
std::string id(long n) {
  return test_uuid(n);
}
std::string path(const std::string& kind, long n) {
  return "/" + kind + "/" + id(n);
}

// Scans the kind's array for the matching id and returns nullptr when it is absent, which is how
// removals are checked. The pointer points into board, so it dies when that board is reassigned.
const json::object* record(const json::object& board, const char* kind, long n) {
  for (const auto& v : board.at(kind).as_array()) {
    if (v.at("id").as_string() == id(n)) return &v.as_object();
  }
  return nullptr;
}

// Records a failure on a non-200 status, but still parses the body and reads data from it.
json::object data(const HttpResponse& r) {
  EXPECT_EQ(r.status, 200u) << r.body;
  return r.json().at("data").as_object();
}

using GiftsTest = TwoAccountsTest;

TEST_F(GiftsTest, EveryKindIsCreatedChangedAndRemovedWithItsRules) {
  Device ada(service, "ada@example.test");
  auto empty = ada.board();
  // Checks that the board's today is the current date in Europe/Berlin, which ties it to the
  // account's zone rather than to UTC.
  EXPECT_EQ(empty.at("today").as_string(), util::date_in_zone("Europe/Berlin", util::now()));
  for (const char* kind : {"people", "mentions", "occasions", "gifts"}) {
    EXPECT_TRUE(empty.at(kind).as_array().empty()) << kind;
  }

  // Creates, each with its kind's defaults.
  data(ada.write("PUT", path("people", 1), json::object{{"name", "  Ada  "}}));
  auto b = data(ada.write("PUT", path("people", 2),
                          json::object{{"name", "Bea"}, {"birth_day", 29}, {"birth_month", 2}}));
  const auto today = std::string(b.at("today").as_string());
  EXPECT_EQ(record(b, "people", 1)->at("name").as_string(), "Ada");
  EXPECT_TRUE(record(b, "people", 1)->at("relation").is_null());
  // A new record's position equals the count of its kind already on the board: person 2 follows
  // person 1 at 0. Gifts 5, 6 and 7 get 0, 1 and 2 whoever they belong to.
  EXPECT_EQ(record(b, "people", 2)->at("position").as_int64(), 1);
  b = data(ada.write("PUT", path("mentions", 3),
                     json::object{{"person_id", id(1)}, {"text", "Likes green tea"}}));
  // With no noted_on sent, a mention is dated with the board's today.
  EXPECT_EQ(record(b, "mentions", 3)->at("noted_on").as_string(), today);
  b = data(ada.write("PUT", path("occasions", 4), json::object{{"name", "Christmas"}}));
  EXPECT_TRUE(record(b, "occasions", 4)->at("date").is_null());
  b = data(ada.write("PUT", path("gifts", 5),
                     json::object{{"title", "Tea set"},
                                  {"person_id", id(1)},
                                  {"occasion_id", id(4)},
                                  {"price_cents", 2490},
                                  {"link", "HTTPS://shop.example/tea"}}));
  // A reference into b, so it is read only before b is replaced by the next write.
  const auto& gift = *record(b, "gifts", 5);
  EXPECT_EQ(gift.at("status").as_string(), "idea");
  EXPECT_EQ(gift.at("position").as_int64(), 0);
  EXPECT_TRUE(gift.at("given_on").is_null());
  EXPECT_TRUE(gift.at("booked_at").is_null());
  EXPECT_FALSE(gift.at("created_at").as_string().empty());
  data(ada.write("PUT", path("gifts", 6), json::object{{"title", "Scarf"}, {"person_id", id(2)}}));
  b = data(ada.write("PUT", path("gifts", 7), json::object{{"title", "Loose idea"}}));
  EXPECT_EQ(record(b, "gifts", 7)->at("position").as_int64(), 2);

  // Updates: given stamps today, booking stamps once, another status clears the day.
  b = data(ada.write("PATCH", path("gifts", 5), json::object{{"status", "given"}}));
  EXPECT_EQ(record(b, "gifts", 5)->at("given_on").as_string(), today);
  b = data(ada.write("PATCH", path("gifts", 5), json::object{{"booked", true}}));
  const auto booked = std::string(record(b, "gifts", 5)->at("booked_at").as_string());
  b = data(ada.write("PATCH", path("gifts", 5), json::object{{"booked", true}}));
  EXPECT_EQ(record(b, "gifts", 5)->at("booked_at").as_string(), booked);
  b = data(ada.write("PATCH", path("gifts", 5), json::object{{"status", "wrapped"}}));
  EXPECT_TRUE(record(b, "gifts", 5)->at("given_on").is_null());
  b = data(ada.write("PATCH", path("people", 1),
                     json::object{{"relation", "Sister"}, {"notes", "   "}}));
  EXPECT_EQ(record(b, "people", 1)->at("relation").as_string(), "Sister");
  EXPECT_TRUE(record(b, "people", 1)->at("notes").is_null());
  b = data(ada.write("PATCH", path("occasions", 4),
                     json::object{{"date", "2026-12-24"}, {"budget_cents", 20000}}));
  EXPECT_EQ(record(b, "occasions", 4)->at("budget_cents").as_int64(), 20000);
  b = data(ada.write("PATCH", path("mentions", 3), json::object{{"text", "Loves green tea"}}));
  EXPECT_EQ(record(b, "mentions", 3)->at("text").as_string(), "Loves green tea");

  // Removes: an occasion lets go of its gifts, a person takes theirs along.
  b = data(ada.write("DELETE", path("occasions", 4)));
  EXPECT_TRUE(record(b, "gifts", 5)->at("occasion_id").is_null());
  b = data(ada.write("DELETE", path("people", 1)));
  EXPECT_EQ(record(b, "mentions", 3), nullptr);
  EXPECT_EQ(record(b, "gifts", 5), nullptr);
  EXPECT_NE(record(b, "gifts", 6), nullptr);
  b = data(ada.write("DELETE", path("gifts", 7)));
  // Only gift 6 is left: gift 5 went with person 1, and gift 7 was just removed.
  EXPECT_EQ(b.at("gifts").as_array().size(), 1u);
  EXPECT_EQ(ada.board(), b);

  // Gone stays gone: removing again is fine, writing onto it is not.
  EXPECT_EQ(ada.write("DELETE", path("people", 1)).status, 200u);
  EXPECT_EQ(ada.write("DELETE", path("gifts", 5)).status, 200u);
  for (const auto& [method, p, body] :
       {std::tuple{"PUT", path("people", 1), json::object{{"name", "Ada"}}},
        std::tuple{"PATCH", path("gifts", 5), json::object{{"title", "Again"}}},
        std::tuple{"PUT", path("mentions", 3), json::object{{"text", "Again"}}}}) {
    auto r = ada.write(method, p, body);
    EXPECT_EQ(r.status, 422u) << p;
    EXPECT_EQ(r.json().at("code").as_string(), "validation_failed") << r.body;
  }
  // Ids that never existed answer 404 to PATCH and DELETE, as do an unknown kind and an id that
  // isn't a uuid.
  EXPECT_EQ(ada.write("PATCH", path("gifts", 99), json::object{{"title", "x"}}).status, 404u);
  EXPECT_EQ(ada.write("DELETE", path("people", 99)).status, 404u);
  EXPECT_EQ(ada.write("PUT", path("wishes", 1), json::object{{"title", "x"}}).status, 404u);
  EXPECT_EQ(ada.write("PUT", "/gifts/not-an-id", json::object{{"title", "x"}}).status, 404u);
  // None of the rejected writes above changed the board.
  EXPECT_EQ(ada.board(), b);
}

// The answer of a write is built from the board in hand: it must read exactly
// as the board loaded afresh, in order, fields and stamps.
TEST_F(GiftsTest, EveryWriteAnswersTheBoardAsItReadsAfterwards) {
  Device ada(service, "ada@example.test");
  // Person 1 is removed, so people 2 and 3 remain at positions 1 and 2. Person 4 then takes
  // position 2, the count of people left, and so shares it with person 3. The final delete repeats
  // on purpose, to check that a no-op removal still answers the current board.
  const std::vector<std::tuple<std::string, std::string, json::object>> writes = {
      {"PUT", path("people", 1), {{"name", "Ada"}}},
      {"PUT", path("people", 2), {{"name", "Bea"}, {"birth_day", 3}, {"birth_month", 5}}},
      {"PUT", path("people", 3), {{"name", "Cem"}}},
      // Positions 1 and 2 are left; the next person takes 2 as well.
      {"DELETE", path("people", 1), {}},
      {"PUT", path("people", 4), {{"name", "Dia"}}},
      {"PATCH", path("people", 3), {{"position", 0}}},
      {"PATCH", path("people", 2), {{"name", "Bea"}}},
      {"PUT", path("mentions", 5), {{"person_id", id(2)}, {"text", "Tea"}}},
      {"PUT",
       path("mentions", 6),
       {{"person_id", id(2)}, {"text", "Socks"}, {"noted_on", "2020-01-02"}}},
      {"PUT", path("occasions", 7), {{"name", "Winter"}, {"budget_cents", 10000}}},
      {"PUT",
       path("gifts", 8),
       {{"title", "Kettle"}, {"person_id", id(2)}, {"occasion_id", id(7)}}},
      {"PUT", path("gifts", 9), {{"title", "Book"}, {"price_cents", 1200}, {"position", 0}}},
      {"PATCH", path("gifts", 8), {{"status", "given"}, {"booked", true}}},
      {"DELETE", path("occasions", 7), {}},
      {"DELETE", path("people", 2), {}},
      {"DELETE", path("people", 2), {}},
  };
  // The serialized text is compared rather than the objects, so member and array order must match
  // as well as content.
  for (const auto& [method, p, body] : writes) {
    const auto answer = data(ada.write(method, p, body));
    EXPECT_EQ(json::serialize(answer), json::serialize(ada.board())) << method << " " << p;
  }
}

TEST_F(GiftsTest, BadInputNamesTheField) {
  Device ada(service, "ada@example.test");
  data(ada.write("PUT", path("people", 1), json::object{{"name", "Ada"}}));
  data(ada.write("PUT", path("gifts", 2), json::object{{"title", "Book"}}));
  // The snapshot is taken after the two valid setup writes, so each bad case below must leave the
  // board exactly like this.
  const auto before = ada.board();
  struct Bad {
    std::string path;
    json::object body;
    const char* field;
  };
  const auto p9 = path("people", 9), g9 = path("gifts", 9), o9 = path("occasions", 9),
             m9 = path("mentions", 9);
  // Each case is a PUT that must fail on the named field. Blank or missing names fail, as do
  // over-long texts, a birth day without a month or a month without a day, impossible dates such
  // as Feb 30 and Apr 31, and unknown fields like admin. Links must be http or https with a host
  // and no spaces. Ids must point to an existing record of the right kind, so a person's id is
  // refused as occasion_id. The PUT onto person 1 shows that a day alone fails even on an existing
  // record.
  const std::vector<Bad> cases = {
      {p9, {{"name", "  "}}, "name"},
      {p9, {}, "name"},
      {p9, {{"name", std::string(81, 'a')}}, "name"},
      {p9, {{"name", "Bea"}, {"relation", std::string(41, 'r')}}, "relation"},
      {p9, {{"name", "Bea"}, {"notes", std::string(2001, 'n')}}, "notes"},
      {p9, {{"name", "Bea"}, {"birth_day", 12}}, "birth_month"},
      {p9, {{"name", "Bea"}, {"birth_month", 12}}, "birth_day"},
      {p9, {{"name", "Bea"}, {"birth_day", 32}, {"birth_month", 1}}, "birth_day"},
      {p9, {{"name", "Bea"}, {"birth_day", 1}, {"birth_month", 13}}, "birth_month"},
      {p9, {{"name", "Bea"}, {"birth_year", 999}}, "birth_year"},
      {p9, {{"name", "Bea"}, {"birth_year", "1990"}}, "birth_year"},
      {p9, {{"name", "Bea"}, {"admin", true}}, "admin"},
      {path("people", 1), {{"birth_day", 3}}, "birth_month"},
      {g9, {{"title", "x"}, {"link", "ftp://shop.example"}}, "link"},
      {g9, {{"title", "x"}, {"link", "https://"}}, "link"},
      {g9, {{"title", "x"}, {"link", "https://shop.example/a b"}}, "link"},
      {g9, {{"title", "x"}, {"link", "javascript:alert(1)"}}, "link"},
      {g9, {{"title", "x"}, {"link", "https://s.example/" + std::string(490, 'a')}}, "link"},
      {g9, {{"title", "x"}, {"status", "lost"}}, "status"},
      {g9, {{"title", "x"}, {"price_cents", -1}}, "price_cents"},
      {g9, {{"title", "x"}, {"price_cents", 1'000'000'000'000}}, "price_cents"},
      {g9, {{"title", "x"}, {"price_cents", 24.9}}, "price_cents"},
      {g9, {{"title", "x"}, {"given_on", "2026-02-30"}}, "given_on"},
      {g9, {{"title", "x"}, {"person_id", id(77)}}, "person_id"},
      {g9, {{"title", "x"}, {"occasion_id", id(1)}}, "occasion_id"},
      {g9, {{"title", "x"}, {"note", std::string(1001, 'n')}}, "note"},
      {g9, {{"title", std::string(201, 't')}}, "title"},
      {g9, {{"title", "x"}, {"booked", "yes"}}, "booked"},
      {o9, {{"name", "Party"}, {"budget_cents", -5}}, "budget_cents"},
      {o9, {{"name", "Party"}, {"date", "2026-13-01"}}, "date"},
      {o9, {{"name", std::string(81, 'o')}}, "name"},
      {m9, {{"text", "Tea"}}, "person_id"},
      {m9, {{"person_id", id(1)}, {"text", std::string(501, 'm')}}, "text"},
      {m9, {{"person_id", id(1)}, {"text", "Tea"}, {"noted_on", "2026-04-31"}}, "noted_on"},
  };
  for (const auto& c : cases) {
    auto r = ada.write("PUT", c.path, c.body);
    EXPECT_EQ(r.status, 422u) << c.field << " " << json::serialize(c.body);
    // Skips reading the body when the status is already wrong, so a failing case gives one clear
    // message.
    if (r.status != 422u) continue;
    EXPECT_EQ(r.json().at("code").as_string(), "validation_failed");
    EXPECT_TRUE(r.json().at("errors").as_object().contains(c.field)) << r.body;
  }
  // None of the rejected writes changed the board.
  EXPECT_EQ(ada.board(), before);

  // The message in the caller's language.
  auto auth = ada.auth;
  // A copy of the auth headers with Accept-Language set to de asks for the German message, and the
  // link error comes back translated.
  auth["Accept-Language"] = "de";
  auto de = ada.http.send_json("PUT", "/api/v1/gifts" + g9,
                               json::object{{"title", "x"}, {"link", "ftp://x"}}, auth);
  EXPECT_EQ(de.json().at("errors").at("link").at(0).as_string(),
            "Hier wird ein Link erwartet, der mit http:// oder https:// beginnt.");
}

TEST_F(GiftsTest, AccountsSeeAndTouchOnlyTheirOwnBoard) {
  Device ada(service, "ada@example.test");
  Device bob(service, "bob@example.test");
  data(ada.write("PUT", path("people", 1), json::object{{"name", "Ada's sister"}}));
  data(ada.write("PUT", path("occasions", 2), json::object{{"name", "Ada's party"}}));
  data(ada.write("PUT", path("gifts", 3), json::object{{"title", "Ada's idea"}}));
  const auto adas = ada.board();

  // Bob starts with an empty board even though Ada has people.
  EXPECT_TRUE(bob.board().at("people").as_array().empty());
  // Another account's records are not there to point to, change or remove.
  EXPECT_EQ(
      bob.write("PUT", path("gifts", 4), json::object{{"title", "x"}, {"person_id", id(1)}}).status,
      422u);
  // Pointing at another account's records fails validation (422), as if they did not exist.
  // Changing or removing them answers 404.
  EXPECT_EQ(bob.write("PUT", path("gifts", 4), json::object{{"title", "x"}, {"occasion_id", id(2)}})
                .status,
            422u);
  EXPECT_EQ(bob.write("PUT", path("mentions", 4), json::object{{"person_id", id(1)}, {"text", "x"}})
                .status,
            422u);
  EXPECT_EQ(bob.write("PATCH", path("gifts", 3), json::object{{"title", "Mine"}}).status, 404u);
  EXPECT_EQ(bob.write("DELETE", path("people", 1)).status, 404u);
  // The same id is simply a record of bob's own.
  auto b = data(bob.write("PUT", path("gifts", 3), json::object{{"title", "Bob's idea"}}));
  // Bob's PUT on id 3, the same id as Ada's gift, creates a separate gift of Bob's own.
  EXPECT_EQ(b.at("gifts").at(0).at("title").as_string(), "Bob's idea");
  data(bob.write("DELETE", path("gifts", 3)));
  // Nothing Bob did reached Ada's board.
  EXPECT_EQ(ada.board(), adas);
}

// A queued change keeps the time and day it was made; the board's today is
// the account's own, on either side of its midnight.
TEST_F(GiftsTest, QueuedChangesKeepTheirTimeAndDayInTheAccountsZone) {
  Device ada(service, "ada@example.test");
  ada.zone("Asia/Tokyo");
  const auto now = util::now();
  EXPECT_EQ(ada.board().at("today").as_string(), util::date_in_zone("Asia/Tokyo", now));
  ada.zone("Pacific/Pago_Pago");
  const auto behind = std::string(ada.board().at("today").as_string());
  ada.zone("Pacific/Kiritimati");
  const auto ahead = std::string(ada.board().at("today").as_string());
  EXPECT_EQ(ahead, util::date_in_zone("Pacific/Kiritimati", util::now()));
  // Pago Pago (UTC-11) and Kiritimati (UTC+14) are 25 hours apart, so Kiritimati's date is always
  // the later one. ISO dates order correctly as strings.
  EXPECT_LT(behind, ahead) << "a day apart, whatever the hour";
  ada.zone("Asia/Tokyo");

  // Tokyo's midnight three days ago, as an instant.
  const auto utc_midnight = floor<days>(now - days(3));
  const auto offset = *util::utc_offset_seconds("Asia/Tokyo", utc_midnight);
  const auto midnight = utc_midnight - seconds(offset) + days(1);
  const auto day_before = util::date_in_zone("Asia/Tokyo", midnight - minutes(5));
  const auto day_after = util::date_in_zone("Asia/Tokyo", midnight + minutes(5));
  // Five minutes on either side of that midnight must fall on two different Tokyo dates, or the
  // cases below could not tell them apart.
  ASSERT_NE(day_before, day_after);

  struct Case {
    long n;
    util::Instant at;
    std::string given_on;
  };
  // Counts across both cases, so the queued mutations get the distinct ids q-1 to q-4.
  int k = 0;
  for (const auto& c :
       {Case{10, midnight - minutes(5), day_before}, Case{11, midnight + minutes(5), day_after}}) {
    const auto at = util::format_utc(c.at);
    json::array batch;
    for (auto [method, body] :
         {std::pair{"PUT", json::object{{"title", "Lamp"}, {"price_cents", 3000}}},
          std::pair{"PATCH", json::object{{"status", "given"}, {"booked", true}}}}) {
      auto m = mutation("q-" + std::to_string(++k), method, "/gifts" + path("gifts", c.n), body);
      // Each mutation carries the instant it was made on the device. The checks below expect
      // created_at, booked_at and given_on to follow that instant in the account's zone.
      m["client_time"] = at;
      batch.push_back(std::move(m));
    }
    auto res = ada.batch(batch);
    for (const auto& r : res.at("data").as_array()) {
      EXPECT_EQ(r.at("outcome").as_string(), "applied") << json::serialize(r);
    }
    // Sent again (the answer got lost): nothing happens twice.
    auto again = ada.batch(batch);
    // The resent PATCH still reports applied.
    EXPECT_EQ(again.at("data").at(1).at("outcome").as_string(), "applied");
    const auto b = ada.board();
    const auto& g = *record(b, "gifts", c.n);
    EXPECT_EQ(g.at("given_on").as_string(), c.given_on);
    EXPECT_EQ(g.at("booked_at").as_string(), at);
    EXPECT_EQ(g.at("created_at").as_string(), at);
    // updated_at is the server's own time of writing, so it is later than the back-dated
    // client_time.
    EXPECT_GT(std::string(g.at("updated_at").as_string()), at);
  }
  // Both gifts exist once each: the resent batches created no duplicates.
  EXPECT_EQ(ada.board().at("gifts").as_array().size(), 2u);

  // A direct write with an idempotency key, repeated, answers the same board.
  auto first = ada.write("PUT", path("people", 20), json::object{{"name", "Cleo"}}, "k-1");
  // The repeat with key k-1 answers 200 with the same body as the first call, and the single
  // person on the board shows it was applied only once.
  auto second = ada.write("PUT", path("people", 20), json::object{{"name", "Cleo"}}, "k-1");
  EXPECT_EQ(second.status, 200u);
  EXPECT_EQ(second.json(), first.json());
  EXPECT_EQ(ada.board().at("people").as_array().size(), 1u);
}

}  // namespace
}  // namespace qm::test
