/*
 * End-to-end tests that drive a running service over HTTP with two accounts. Device extends
 * BearerDevice with helpers for the note, jar and wins routes; each note id comes from
 * test_uuid(n), so the same n always names the same note. fill() sends many notes as one sync
 * batch and requires each to be applied, which lets a test bring a jar near its 30-note limit
 * quickly. The tests cover jar closing and rollover, concurrent last notes, renaming and
 * featuring, validation with localised messages, per-account isolation, and the burn urn counters,
 * including a check that a body sent with a burn is kept nowhere.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/accounts.hpp"
#include "support/service_process.hpp"

namespace qm::test {
namespace {

namespace json = boost::json;

struct Device : BearerDevice {
  using BearerDevice::BearerDevice;
  // The key, when given, goes to send with the request; the replay test below expects a repeat
  // under the same key to get the first answer back.
  HttpResponse note(long n, json::object body, const std::string& key = {}) {
    return send("PUT", "/api/v1/wins/memories/" + test_uuid(n), body, key);
  }
  HttpResponse remove(long n) {
    return send("DELETE", "/api/v1/wins/memories/" + test_uuid(n), json::object{});
  }
  HttpResponse jar(const std::string& id, json::object body) {
    return send("PATCH", "/api/v1/wins/jars/" + id, body);
  }
  json::object wins() {
    auto r = get("/api/v1/wins");
    EXPECT_EQ(r.status, 200u) << r.body;
    return r.json().at("data").as_object();
  }
  // Notes first..last into `jar`, in one batch.
  void fill(long first, long last, const std::string& jar) {
    json::array batch;
    for (long n = first; n <= last; ++n) {
      batch.push_back(
          mutation("fill-" + std::to_string(n), "PUT", "/wins/memories/" + test_uuid(n),
                   json::object{{"text", "Win " + std::to_string(n)}, {"jar_id", jar}}));
    }
    auto res = send("POST", "/api/v1/sync/mutations", json::object{{"mutations", batch}});
    ASSERT_EQ(res.status, 200u) << res.body;
    const auto answers = res.json();
    for (const auto& r : answers.at("data").as_array()) {
      ASSERT_EQ(r.at("outcome").as_string(), "applied") << json::serialize(r);
    }
  }
};

json::object data(const HttpResponse& r) {
  EXPECT_EQ(r.status, 200u) << r.body;
  return r.json().at("data").as_object();
}

std::string code(const HttpResponse& r) {
  // Gives "ok" for 200 and otherwise the problem's "code"; a non-200 answer without a JSON body
  // would throw here.
  return r.status == 200u ? "ok" : std::string(r.json().at("code").as_string());
}

// Finds a jar by its "number" rather than its array position, and throws so a missing jar fails
// the test loudly.
const json::object& jar_no(const json::object& wins, std::int64_t number) {
  for (const auto& j : wins.at("jars").as_array()) {
    if (j.at("number").as_int64() == number) return j.as_object();
  }
  throw std::runtime_error("no jar " + std::to_string(number));
}

std::string id_of(const json::object& jar) {
  return std::string(jar.at("id").as_string());
}

using WinsTest = TwoAccountsTest;

TEST_F(WinsTest, TheThirtiethNoteClosesTheJarAndTheNextOneBecomesCurrent) {
  Device ada(service, "ada@example.test");
  auto w = ada.wins();
  ASSERT_EQ(w.at("jars").as_array().size(), 1u);
  const auto first = id_of(jar_no(w, 1));
  EXPECT_EQ(w.at("current_jar_id").as_string(), first);
  EXPECT_TRUE(w.at("featured_jar_id").is_null());
  EXPECT_TRUE(w.at("shelf").as_bool());
  EXPECT_TRUE(jar_no(w, 1).at("name").is_null());
  // Reading twice must not create a second starting jar.
  EXPECT_EQ(ada.wins(), w) << "a second read makes no second jar";

  // Without a jar named the note goes into the current jar, trimmed.
  w = data(ada.note(1, {{"text", "  Dared to ask  "}}));
  EXPECT_EQ(w.at("saved_id").as_string(), test_uuid(1));
  EXPECT_EQ(w.at("memories").at(0).at("text").as_string(), "Dared to ask");
  EXPECT_EQ(w.at("memories").at(0).at("jar_id").as_string(), first);
  // Notes 2 through 29 join note 1, giving 29 notes in the first jar, which stays open.
  ada.fill(2, 29, first);
  w = ada.wins();
  EXPECT_EQ(jar_no(w, 1).at("count").as_int64(), 29);
  EXPECT_TRUE(jar_no(w, 1).at("completed_at").is_null());
  EXPECT_EQ(w.at("memories").at(28).at("id").as_string(), test_uuid(29)) << "appended in order";

  // The 30th note fills the jar: it gets a completed_at, and jar 2 is created empty and made
  // current in the same answer.
  w = data(ada.note(30, {{"text", "Thirty"}, {"jar_id", first}}));
  ASSERT_EQ(w.at("jars").as_array().size(), 2u);
  EXPECT_EQ(jar_no(w, 1).at("count").as_int64(), 30);
  EXPECT_TRUE(jar_no(w, 1).at("completed_at").is_string());
  const auto second = id_of(jar_no(w, 2));
  EXPECT_EQ(w.at("current_jar_id").as_string(), second);
  EXPECT_EQ(jar_no(w, 2).at("count").as_int64(), 0);
  EXPECT_TRUE(jar_no(w, 2).at("completed_at").is_null());

  // Full, and after a delete still closed: an addition is refused either way.
  EXPECT_EQ(code(ada.note(31, {{"text", "One more"}, {"jar_id", first}})), "wins_jar_full");
  data(ada.remove(5));
  w = ada.wins();
  EXPECT_EQ(jar_no(w, 1).at("count").as_int64(), 29);
  EXPECT_TRUE(jar_no(w, 1).at("completed_at").is_string()) << "a closed jar stays closed";
  auto refused = ada.note(31, {{"text", "One more"}, {"jar_id", first}});
  EXPECT_EQ(code(refused), "wins_jar_closed");
  EXPECT_TRUE(refused.json().at("errors").as_object().contains("jar_id")) << refused.body;
  EXPECT_EQ(ada.wins(), w);

  // Edits in a closed jar are fine; a note named again is an edit, wherever it points.
  w = data(ada.note(6, {{"text", "Six, retold"}, {"jar_id", second}}));
  // Index 4 is note 6, because note 5 is gone (notes 1, 2, 3, 4, 6). The edit keeps the note in
  // the first jar despite the jar_id sent.
  EXPECT_EQ(w.at("memories").at(4).at("text").as_string(), "Six, retold");
  EXPECT_EQ(w.at("memories").at(4).at("jar_id").as_string(), first);
  EXPECT_EQ(jar_no(w, 2).at("count").as_int64(), 0);

  // A deleted note stays deleted.
  EXPECT_EQ(ada.remove(5).status, 200u);
  auto gone = ada.note(5, {{"text", "Back?"}});
  EXPECT_EQ(code(gone), "wins_deleted");
  EXPECT_EQ(ada.remove(99).status, 404u);

  // The next note goes into the new current jar.
  w = data(ada.note(32, {{"text", "Fresh start"}}));
  EXPECT_EQ(jar_no(w, 2).at("count").as_int64(), 1);
}

TEST_F(WinsTest, TwoDevicesRacingForTheLastPlaceGiveOneCloseAndOneRefusal) {
  Device ada(service, "ada@example.test");
  Device tablet(service, "ada@example.test");
  for (long round = 0; round < 3; ++round) {
    const auto w = ada.wins();
    const auto jar = std::string(w.at("current_jar_id").as_string());
    // The bases are 100, 200 and 300. Filling base through base+28 adds 29 notes, leaving one
    // place for the two concurrent writers.
    const long base = 100 * (round + 1);
    ada.fill(base, base + 28, jar);
    HttpResponse a, b;
    std::thread ta([&] { a = ada.note(base + 50, {{"text", "Mine"}, {"jar_id", jar}}); });
    std::thread tb([&] { b = tablet.note(base + 60, {{"text", "No, mine"}, {"jar_id", jar}}); });
    ta.join();
    tb.join();
    std::multiset<std::string> outcomes = {code(a), code(b)};
    // Exactly one writer wins and the other is told the jar is full, never both accepted.
    EXPECT_EQ(outcomes, (std::multiset<std::string>{"ok", "wins_jar_full"})) << a.body << b.body;
    const auto after = ada.wins();
    EXPECT_EQ(after.at("jars").as_array().size(), static_cast<std::size_t>(round + 2));
    EXPECT_EQ(jar_no(after, round + 1).at("count").as_int64(), 30);
  }

  // The thirtieth note sent again under its key closes nothing twice.
  const auto jar = std::string(ada.wins().at("current_jar_id").as_string());
  ada.fill(1000, 1028, jar);
  auto first = ada.note(1029, {{"text", "Last"}, {"jar_id", jar}}, "k-30");
  auto again = ada.note(1029, {{"text", "Last"}, {"jar_id", jar}}, "k-30");
  EXPECT_EQ(again.status, 200u) << again.body;
  EXPECT_EQ(again.json(), first.json());
  EXPECT_EQ(ada.wins().at("jars").as_array().size(), 5u);
}

TEST_F(WinsTest, JarsAreRenamedAndFeatured) {
  Device ada(service, "ada@example.test");
  const auto jar = std::string(ada.wins().at("current_jar_id").as_string());
  auto w = data(ada.jar(jar, {{"name", "  My Little Victories "}}));
  EXPECT_EQ(w.at("jars").at(0).at("name").as_string(), "My Little Victories");
  // Renaming does not feature the jar, and featuring keeps the name.
  EXPECT_TRUE(w.at("featured_jar_id").is_null());
  w = data(ada.jar(jar, {{"featured", true}}));
  EXPECT_EQ(w.at("featured_jar_id").as_string(), jar);
  EXPECT_EQ(w.at("jars").at(0).at("name").as_string(), "My Little Victories");
  // An empty or blank name resets the jar to its default, shown as null.
  for (const char* empty : {"", "   "}) {
    w = data(ada.jar(jar, {{"name", empty}}));
    EXPECT_TRUE(w.at("jars").at(0).at("name").is_null());
  }
  // Sixty characters are accepted; the next test shows 61 are refused.
  w = data(ada.jar(jar, {{"name", std::string(60, 'n')}}));
  EXPECT_EQ(ada.jar(test_uuid(7), {{"name", "x"}}).status, 404u);
  // An unknown uuid and an id that isn't a uuid both answer 404.
  EXPECT_EQ(ada.jar("not-a-jar", {{"name", "x"}}).status, 404u);
}

TEST_F(WinsTest, BadInputNamesTheFieldInTheCallersLanguage) {
  Device ada(service, "ada@example.test");
  const auto jar = std::string(ada.wins().at("current_jar_id").as_string());
  data(ada.note(1, {{"text", "Kept"}}));
  const auto before = ada.wins();
  struct Bad {
    bool note;
    json::object body;
    const char* field;
  };
  // Every case must fail, so note 2 is never saved; 501 characters is one over the 500 limit.
  const std::vector<Bad> cases = {
      {true, {}, "text"},
      {true, {{"text", "   \n "}}, "text"},
      {true, {{"text", nullptr}}, "text"},
      {true, {{"text", 42}}, "text"},
      {true, {{"text", std::string(501, 'w')}}, "text"},
      {true, {{"text", "Fine"}, {"jar_id", test_uuid(77)}}, "jar_id"},
      {true, {{"text", "Fine"}, {"jar_id", "jar-1"}}, "jar_id"},
      {true, {{"text", "Fine"}, {"jar_id", 3}}, "jar_id"},
      {false, {{"name", std::string(61, 'n')}}, "name"},
      {false, {{"name", 5}}, "name"},
      {false, {{"featured", "yes"}}, "featured"},
  };
  for (const auto& c : cases) {
    auto r = c.note ? ada.note(2, c.body) : ada.jar(jar, c.body);
    EXPECT_EQ(r.status, 422u) << json::serialize(c.body);
    if (r.status != 422u) continue;
    EXPECT_EQ(r.json().at("code").as_string(), "validation_failed");
    EXPECT_TRUE(r.json().at("errors").as_object().contains(c.field)) << r.body;
  }
  // 500 characters, counted as characters, not bytes.
  std::string full;
  // Each repeat is two characters but six UTF-8 bytes, so 250 repeats give 500 characters and 1500
  // bytes; adding "!" makes 501 characters.
  for (int i = 0; i < 250; ++i) full += "ü🌱";
  EXPECT_EQ(ada.note(3, {{"text", full + "!"}}).status, 422u);
  EXPECT_EQ(ada.note(3, {{"text", full}}).status, 200u);
  data(ada.remove(3));
  // Adding and removing note 3 leaves the memories as they were, so a deleted note is not listed.
  EXPECT_EQ(ada.wins().at("memories"), before.at("memories"));

  // Requests go through http directly, with a copy of the auth headers plus Accept-Language, so
  // the messages come back in that language; the expected texts are compared exactly.
  auto auth = ada.auth;
  auth["Accept-Language"] = "de";
  auto de = ada.http.send_json("PUT", "/api/v1/wins/memories/" + test_uuid(2),
                               json::object{{"text", std::string(501, 'w')}}, auth);
  EXPECT_EQ(de.json().at("errors").at("text").at(0).as_string(),
            "Bitte verwende höchstens 500 Zeichen.");
  data(ada.remove(1));
  de = ada.http.send_json("PUT", "/api/v1/wins/memories/" + test_uuid(1),
                          json::object{{"text", "Again"}}, auth);
  EXPECT_EQ(de.json().at("code").as_string(), "wins_deleted");
  EXPECT_EQ(de.json().at("errors").at("id").at(0).as_string(),
            "Dieser kleine Erfolg wurde gelöscht und lässt sich nicht wiederherstellen.");
}

TEST_F(WinsTest, AccountsSeeAndTouchOnlyTheirOwnJars) {
  Device ada(service, "ada@example.test");
  Device bob(service, "bob@example.test");
  const auto adas_jar = std::string(ada.wins().at("current_jar_id").as_string());
  data(ada.note(1, {{"text", "Ada's win"}}));
  const auto adas = ada.wins();

  const auto bobs = bob.wins();
  EXPECT_TRUE(bobs.at("memories").as_array().empty());
  EXPECT_NE(bobs.at("current_jar_id"), adas.at("current_jar_id"));
  // Another account's jar is treated as an invalid jar_id (422), while patching or deleting that
  // jar or note answers 404.
  auto r = bob.note(2, {{"text", "Into Ada's jar"}, {"jar_id", adas_jar}});
  EXPECT_EQ(code(r), "validation_failed");
  EXPECT_TRUE(r.json().at("errors").as_object().contains("jar_id"));
  EXPECT_EQ(bob.jar(adas_jar, {{"name", "Mine"}, {"featured", true}}).status, 404u);
  EXPECT_EQ(bob.remove(1).status, 404u);
  // The same note id is simply a note of bob's own.
  auto w = data(bob.note(1, {{"text", "Bob's win"}}));
  EXPECT_EQ(w.at("memories").at(0).at("text").as_string(), "Bob's win");
  EXPECT_EQ(ada.wins(), adas);
}

using BurnTest = TwoAccountsTest;

TEST_F(BurnTest, TheUrnCountsBurningsFillsToItsCapacityAndEmptiesInTheWind) {
  Device ada(service, "ada@example.test");
  Device bob(service, "bob@example.test");
  auto urn = data(ada.get("/api/v1/burn"));
  // A fresh account starts with zero counts, null times and a capacity of 30.
  EXPECT_EQ(urn, (json::object{{"released", 0},
                               {"last_released_at", nullptr},
                               {"in_urn", 0},
                               {"capacity", 30},
                               {"scattered", 0},
                               {"last_scattered_at", nullptr}}));

  json::array batch;
  // Each burn has its own key. Of 31 burns, released counts all of them while in_urn stops at the
  // capacity of 30.
  for (int i = 0; i < 31; ++i) {
    batch.push_back(mutation("burn-" + std::to_string(i), "POST", "/burn"));
  }
  auto res = ada.send("POST", "/api/v1/sync/mutations", json::object{{"mutations", batch}});
  ASSERT_EQ(res.status, 200u) << res.body;
  urn = data(ada.get("/api/v1/burn"));
  EXPECT_EQ(urn.at("released").as_int64(), 31);
  EXPECT_EQ(urn.at("in_urn").as_int64(), 30);
  EXPECT_TRUE(urn.at("last_released_at").is_string());
  // The batch again, answers lost: nothing counts twice.
  res = ada.send("POST", "/api/v1/sync/mutations", json::object{{"mutations", batch}});
  ASSERT_EQ(res.status, 200u);
  EXPECT_EQ(data(ada.get("/api/v1/burn")).at("released").as_int64(), 31);

  // A direct burn with a key, repeated, counts once.
  auto first = ada.send("POST", "/api/v1/burn", nullptr, "burn-key");
  auto again = ada.send("POST", "/api/v1/burn", nullptr, "burn-key");
  EXPECT_EQ(again.json(), first.json());
  // The keyed direct burn counts once: released reaches 32 while in_urn stays at 30.
  EXPECT_EQ(data(first).at("released").as_int64(), 32);
  EXPECT_EQ(data(first).at("in_urn").as_int64(), 30);

  urn = data(ada.send("POST", "/api/v1/burn/scatter", nullptr));
  EXPECT_EQ(urn.at("in_urn").as_int64(), 0);
  EXPECT_EQ(urn.at("scattered").as_int64(), 1);
  EXPECT_EQ(urn.at("released").as_int64(), 32);
  EXPECT_TRUE(urn.at("last_scattered_at").is_string());
  // Scattering an empty urn still counts, and the next burn starts the urn again at 1.
  urn = data(ada.send("POST", "/api/v1/burn/scatter", nullptr));
  EXPECT_EQ(urn.at("scattered").as_int64(), 2) << "allowed at any fill";
  EXPECT_EQ(data(ada.send("POST", "/api/v1/burn", nullptr)).at("in_urn").as_int64(), 1);

  // Burns of one account leave the other's urn at zero.
  EXPECT_EQ(data(bob.get("/api/v1/burn")).at("released").as_int64(), 0);
}

// Whatever a device sends along with a burning is neither read nor kept.
TEST_F(BurnTest, ABodySentAlongLeavesNoTrace) {
  Device ada(service, "ada@example.test");
  const std::string secret = "vx-burnt-sheet-4711";
  auto r = ada.send("POST", "/api/v1/burn", json::object{{"text", secret}}, "with-body");
  EXPECT_EQ(data(r).at("released").as_int64(), 1);
  json::array batch{mutation("m-1", "POST", "/burn", json::object{{"text", secret}}),
                    mutation("m-2", "POST", "/burn", json::string(secret))};
  auto res = ada.send("POST", "/api/v1/sync/mutations", json::object{{"mutations", batch}});
  ASSERT_EQ(res.status, 200u) << res.body;
  // The secret must not appear in the sync answer, the burn counter or the service log.
  EXPECT_EQ(res.body.find(secret), std::string::npos);
  EXPECT_EQ(data(ada.get("/api/v1/burn")).at("released").as_int64(), 3);
  EXPECT_EQ(service.log_text().find(secret), std::string::npos);
  if (!service.db_url().empty()) return;  // PostgreSQL keeps its files elsewhere
  // Every regular file under the data directory is read as raw bytes and searched for the secret.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(service.data_dir())) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace qm::test
