/*
 * Drives the pocket endpoints of a running service through a bearer-authenticated test device and
 * checks the board that each call returns. Device wraps the item, board and sync-batch routes.
 * items_of, texts and item pull the item array out of a response and look items up by the id that
 * test_uuid(n) gives. The fixture cases cover capture, keep, sort, delete, validation with
 * localized messages, queued batches that carry client times, idempotent replays and isolation
 * between accounts. The last test opens a database directly, seeds rows of set ages and runs one
 * purge pass over the pocket sweeps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "app/domains.hpp"
#include "base/crypto/crypto.hpp"
#include "base/util/clock.hpp"
#include "pocket/store.hpp"
#include "support/accounts.hpp"
#include "support/service_process.hpp"
#include "support/test_database.hpp"

namespace qm::test {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;
using namespace std::chrono;

// Adds pocket helpers to BearerDevice; writes answer with the whole board, so callers read results
// from the write's own response rather than fetching again.
struct Device : BearerDevice {
  using BearerDevice::BearerDevice;
  // The key is handed to send unchanged; the repeated PUT with k-1 below shows it acting as an
  // idempotency key.
  HttpResponse write(const std::string& method, long n, const json::value& body = json::object{},
                     const std::string& key = {}) {
    return send(method, "/api/v1/pocket/items/" + test_uuid(n), body, key);
  }
  // Reads the board with GET and takes data.items without checking the status first.
  json::array items() { return get("/api/v1/pocket").json().at("data").at("items").as_array(); }
  json::object batch(const json::array& mutations) {
    // Posts all queued mutations in one request; a non-200 is recorded as a failure, but the body
    // is still parsed and returned.
    auto res = send("POST", "/api/v1/sync/mutations", json::object{{"mutations", mutations}});
    EXPECT_EQ(res.status, 200u) << res.body;
    return res.json().as_object();
  }
};

// A non-200 is recorded with the body in the message before the items are read, so a failed write
// shows why.
json::array items_of(const HttpResponse& r) {
  EXPECT_EQ(r.status, 200u) << r.body;
  return r.json().at("data").at("items").as_array();
}

std::vector<std::string> texts(const json::array& items) {
  std::vector<std::string> out;
  for (const auto& v : items) out.emplace_back(v.at("text").as_string());
  return out;
}

// Linear search by id, returning nullptr when the id is absent, which the tests use to show an
// item left the board. The pointer points into items, so callers copy the object before that array
// goes away.
const json::object* item(const json::array& items, long n) {
  for (const auto& v : items) {
    if (v.at("id").as_string() == test_uuid(n)) return &v.as_object();
  }
  return nullptr;
}

using PocketTest = TwoAccountsTest;

TEST_F(PocketTest, CapturesKeepsSortsAndDeletes) {
  Device ada(service, "ada@example.test");
  EXPECT_TRUE(ada.items().empty());

  // Newest first; the line trimmed; nothing kept yet.
  items_of(ada.write("PUT", 1, json::object{{"text", "  Call the dentist \n"}}));
  // Item 2 was written later and comes first, showing newest-first order; item 1's text comes back
  // with its spaces and newline trimmed.
  auto items = items_of(ada.write("PUT", 2, json::object{{"text", "Buy oat milk"}}));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(texts(items), (std::vector<std::string>{"Buy oat milk", "Call the dentist"}));
  EXPECT_TRUE(item(items, 1)->at("kept_at").is_null());
  // Exactly four fields, so nothing such as sorted_into or the owner is exposed on the board.
  EXPECT_EQ(item(items, 1)->size(), 4u) << "id, text, kept_at and created_at only";
  // Saved so that keep and release can later be shown to leave created_at as it was.
  const auto created = std::string(item(items, 1)->at("created_at").as_string());

  // Keeping stamps once; keeping again leaves the stamp; releasing clears it.
  items = items_of(ada.write("PATCH", 1, json::object{{"kept", true}}));
  const auto kept = std::string(item(items, 1)->at("kept_at").as_string());
  // Text and kept change in one PATCH; matching kept_at against the first stamp proves a second
  // keep does not restamp.
  items = items_of(ada.write("PATCH", 1, json::object{{"kept", true}, {"text", "Call Dr. Ng"}}));
  EXPECT_EQ(item(items, 1)->at("kept_at").as_string(), kept);
  EXPECT_EQ(item(items, 1)->at("text").as_string(), "Call Dr. Ng");
  items = items_of(ada.write("PATCH", 1, json::object{{"kept", false}}));
  EXPECT_TRUE(item(items, 1)->at("kept_at").is_null());
  EXPECT_EQ(item(items, 1)->at("created_at").as_string(), created);

  // A sorted item leaves the board and comes back unchanged.
  items_of(ada.write("PATCH", 1, json::object{{"kept", true}}));
  // Snapshot taken while kept, so the restored item must come back with its kept_at as well.
  const auto before = *item(ada.items(), 1);
  items = items_of(ada.write("PATCH", 1, json::object{{"sorted_into", "todo"}}));
  EXPECT_EQ(item(items, 1), nullptr);
  // Item 2 is still there, so the board drops only the sorted item.
  EXPECT_EQ(ada.items().size(), 1u);
  items = items_of(ada.write("PATCH", 1, json::object{{"sorted_into", nullptr}}));
  ASSERT_NE(item(items, 1), nullptr);
  EXPECT_EQ(*item(items, 1), before);

  // A sorted item can be deleted; deleting again is fine; writing onto it is not.
  items_of(ada.write("PATCH", 2, json::object{{"sorted_into", "habit"}}));
  items = items_of(ada.write("DELETE", 2));
  EXPECT_EQ(items.size(), 1u);
  // A repeated DELETE on an already deleted id still answers 200.
  EXPECT_EQ(ada.write("DELETE", 2).status, 200u);
  // Once deleted, PATCH and PUT are refused with 422, not 404, and the board keeps one item.
  EXPECT_EQ(ada.write("PATCH", 2, json::object{{"sorted_into", nullptr}}).status, 422u);
  EXPECT_EQ(ada.write("PUT", 2, json::object{{"text", "again"}}).status, 422u);
  EXPECT_EQ(ada.items().size(), 1u);

  // The same capture again changes nothing.
  auto again = ada.write("PUT", 1, json::object{{"text", "Call Dr. Ng"}});
  // Re-sending the same text leaves every field, kept_at and created_at included, equal to the
  // snapshot.
  EXPECT_EQ(*item(items_of(again), 1), before);
}

TEST_F(PocketTest, BadInputNamesTheFieldAndUnknownItemsAreNotFound) {
  Device ada(service, "ada@example.test");
  items_of(ada.write("PUT", 1, json::object{{"text", "A line"}}));
  const auto before = ada.items();
  // 1000 characters of four bytes each are fine; one more is not.
  std::string emoji;
  // Each piece is four bytes, so this is 4000 bytes but 1000 characters and is accepted: the limit
  // counts characters. emoji + "!" below is the 1001st.
  for (int i = 0; i < 1000; ++i) emoji += "\xF0\x9F\x92\xA1";
  items_of(ada.write("PUT", 2, json::object{{"text", emoji}}));
  // Deleting item 2 returns the board to the snapshot before the bad cases run.
  items_of(ada.write("DELETE", 2));

  struct Bad {
    const char* method;
    json::object body;
    const char* field;
  };
  // Each case names the field expected under errors. Whitespace-only text counts as empty after
  // trimming, and a user_id in the body is refused rather than ignored.
  const std::vector<Bad> cases = {
      {"PUT", {{"text", "   \t\n "}}, "text"},
      {"PUT", {}, "text"},
      {"PUT", {{"text", nullptr}}, "text"},
      {"PUT", {{"text", 12}}, "text"},
      {"PUT", {{"text", std::string(1001, 'a')}}, "text"},
      {"PUT", {{"text", emoji + "!"}}, "text"},
      {"PUT", {{"text", "x"}, {"user_id", "someone"}}, "user_id"},
      {"PATCH", {{"text", "  "}}, "text"},
      {"PATCH", {{"text", std::string(1001, 'a')}}, "text"},
      {"PATCH", {{"sorted_into", "diary"}}, "sorted_into"},
      {"PATCH", {{"sorted_into", 3}}, "sorted_into"},
      {"PATCH", {{"kept", "yes"}}, "kept"},
      {"PATCH", {{"kept", nullptr}}, "kept"},
  };
  for (const auto& c : cases) {
    // PUT cases target the unused id 9, so a wrongly accepted one would add an item; PATCH cases
    // target the existing item 1.
    auto r = ada.write(c.method, std::string(c.method) == "PUT" ? 9 : 1, c.body);
    EXPECT_EQ(r.status, 422u) << c.field << " " << json::serialize(c.body);
    // Body checks are skipped once the status is wrong, since an unexpected body may lack code or
    // errors.
    if (r.status != 422u) continue;
    EXPECT_EQ(r.json().at("code").as_string(), "validation_failed");
    EXPECT_TRUE(r.json().at("errors").as_object().contains(c.field)) << r.body;
  }
  // None of the rejected writes changed the board.
  EXPECT_EQ(ada.items(), before);

  // Never-created ids answer 404, while deleted ids answer 200 on DELETE and 422 on writes.
  EXPECT_EQ(ada.write("PATCH", 77, json::object{{"kept", true}}).status, 404u);
  EXPECT_EQ(ada.write("DELETE", 77).status, 404u);
  // A path id that is not a UUID is also 404, not a validation error.
  EXPECT_EQ(ada.send("DELETE", "/api/v1/pocket/items/not-an-id", nullptr).status, 404u);

  // The message in the caller's language.
  auto auth = ada.auth;
  // Copies the device's auth headers and adds Accept-Language, so only these requests ask for
  // German; each field's errors are an array whose first message is checked.
  auth["Accept-Language"] = "de";
  auto de = ada.http.send_json("PUT", "/api/v1/pocket/items/" + test_uuid(9),
                               json::object{{"text", std::string(1001, 'a')}}, auth);
  EXPECT_EQ(de.json().at("errors").at("text").at(0).as_string(),
            "Bitte verwende höchstens 1.000 Zeichen.");
  de = ada.http.send_json("PUT", "/api/v1/pocket/items/" + test_uuid(9),
                          json::object{{"text", " "}}, auth);
  EXPECT_EQ(de.json().at("errors").at("text").at(0).as_string(), "Bitte fülle dieses Feld aus.");
  de = ada.http.send_json("PATCH", "/api/v1/pocket/items/" + test_uuid(1),
                          json::object{{"sorted_into", "diary"}}, auth);
  EXPECT_EQ(de.json().at("errors").at("sorted_into").at(0).as_string(),
            "Das Ziel ist todo, habit, budget, study oder gift.");
}

TEST_F(PocketTest, QueuedCapturesKeepTheirTimeAndTravelInABatch) {
  Device ada(service, "ada@example.test");
  const auto now = util::now();
  // All times are at least an hour in the past, so none is clamped; the keep time falls after both
  // captures.
  const auto earlier = util::format_utc(now - hours(5));
  const auto later = util::format_utc(now - hours(2));
  const auto kept_at = util::format_utc(now - hours(1));
  json::array batch;
  auto add = [&](const std::string& mid, const char* method, long n, json::value body,
                 const std::string& at) {
    // Each mutation carries its own id and client_time, which become created_at and kept_at on the
    // stored item.
    auto m = mutation(mid, method, "/pocket/items/" + test_uuid(n), std::move(body));
    m["client_time"] = at;
    batch.push_back(std::move(m));
  };
  add("q-1", "PUT", 1, json::object{{"text", "Written on the train"}}, earlier);
  add("q-2", "PUT", 2, json::object{{"text", "Written later"}}, later);
  add("q-3", "PATCH", 1, json::object{{"kept", true}}, kept_at);
  add("q-4", "PUT", 3, json::object{{"text", "Sorted at once"}}, later);
  add("q-5", "PATCH", 3, json::object{{"sorted_into", "gift"}}, later);
  // Item 4 was never captured, so this is the one mutation rejected with 404 while the other five
  // apply.
  add("q-6", "PATCH", 4, json::object{{"kept", true}}, later);
  auto res = ada.batch(batch);
  const auto& results = res.at("data").as_array();
  // Results come back in the order the mutations were sent.
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(results.at(i).at("outcome").as_string(), "applied") << json::serialize(results.at(i));
  }
  EXPECT_EQ(results.at(5).at("outcome").as_string(), "rejected");
  EXPECT_EQ(results.at(5).at("status").as_int64(), 404);

  // Sent again (the answer got lost): nothing happens twice.
  auto again = ada.batch(batch);
  EXPECT_EQ(again.at("data").at(0).at("outcome").as_string(), "applied");

  const auto items = ada.items();
  // Item 3 was sorted in the same batch and is off the board. Order follows created_at from
  // client_time: item 2 at minus 2 hours leads item 1 at minus 5.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(texts(items), (std::vector<std::string>{"Written later", "Written on the train"}));
  EXPECT_EQ(item(items, 1)->at("created_at").as_string(), earlier);
  EXPECT_EQ(item(items, 1)->at("kept_at").as_string(), kept_at);
  EXPECT_EQ(item(items, 2)->at("created_at").as_string(), later);

  // A time from the future is the service's now.
  auto m = mutation("q-7", "PUT", "/pocket/items/" + test_uuid(5),
                    json::object{{"text", "From the future"}});
  // Forty-eight hours ahead, yet created_at must come out before now plus a minute, so the service
  // clock was used instead.
  m["client_time"] = util::format_utc(now + hours(48));
  ada.batch(json::array{m});
  EXPECT_LT(std::string(item(ada.items(), 5)->at("created_at").as_string()),
            util::format_utc(util::now() + minutes(1)));

  // A direct write with an idempotency key, repeated, answers the same board.
  auto first = ada.write("PUT", 6, json::object{{"text", "Once"}}, "k-1");
  auto second = ada.write("PUT", 6, json::object{{"text", "Once"}}, "k-1");
  // Same key and body: the replay matches the first answer's status and JSON exactly.
  EXPECT_EQ(second.status, 200u);
  EXPECT_EQ(second.json(), first.json());
}

TEST_F(PocketTest, AccountsSeeAndTouchOnlyTheirOwnPocket) {
  Device ada(service, "ada@example.test");
  Device bob(service, "bob@example.test");
  items_of(ada.write("PUT", 1, json::object{{"text", "Ada's thought"}}));
  const auto adas = ada.items();
  EXPECT_TRUE(bob.items().empty());
  // Another account's item id answers 404, the same as an unknown id.
  EXPECT_EQ(bob.write("PATCH", 1, json::object{{"sorted_into", "todo"}}).status, 404u);
  EXPECT_EQ(bob.write("DELETE", 1).status, 404u);
  // The same id is simply an item of bob's own.
  auto items = items_of(bob.write("PUT", 1, json::object{{"text", "Bob's thought"}}));
  EXPECT_EQ(texts(items), std::vector<std::string>{"Bob's thought"});
  items_of(bob.write("DELETE", 1));
  // The second account's PUT and DELETE on the same id left the first account's board untouched.
  EXPECT_EQ(ada.items(), adas);
  // Without credentials the board answers 401.
  EXPECT_EQ(service.client().get("/api/v1/pocket").status, 401u);
}

// Sorted and deleted items go for good after 30 days; the rest stay.
TEST(PocketPurge, DropsSortedAndDeletedItemsAfterThirtyDays) {
  crypto::init();
  std::random_device rd;
  // A random suffix keeps concurrent runs from sharing a folder.
  const auto dir = fs::temp_directory_path() / ("qm-pocket-purge-" + std::to_string(rd()));
  fs::create_directories(dir);
  TestDatabase database;
  {
    // Opened inside a block, so the database is closed before the folder is removed below.
    auto db = db::open_database(database.url(), dir.string(), app::migrations());
    const auto ago = [](int days) {
      return util::format_utc(util::now() - duration_cast<milliseconds>(std::chrono::days(days)));
    };
    db->write([&](db::Session& s) {
      // The user row comes first because every pocket row names u1 as its owner.
      s.execute(
          "INSERT INTO users (id, email, email_normalized, password_hash, created_at, "
          "updated_at) VALUES ('u1', 'a@b.c', 'a@b.c', 'x', ?, ?)",
          {ago(0), ago(0)});
      // The cutoff is thirty days: sorted rows are aged by updated_at and deleted rows by
      // deleted_at, so 31 days goes and 29 stays. The two rows that are neither sorted nor deleted
      // are ninety days old and still stay, so age alone drops nothing.
      struct Row {
        const char* id;
        std::optional<std::string> sorted;
        std::string updated;
        std::optional<std::string> deleted;
      } rows[] = {{"sorted-old", "todo", ago(31), {}},   {"sorted-new", "todo", ago(29), {}},
                  {"deleted-old", {}, ago(31), ago(31)}, {"deleted-new", {}, ago(29), ago(29)},
                  {"live-old", {}, ago(90), {}},         {"kept-old", {}, ago(90), {}}};
      for (const auto& r : rows) {
        s.execute(
            "INSERT INTO pocket_items (id, user_id, text, kept_at, sorted_into, created_at, "
            "updated_at, deleted_at) VALUES (?, 'u1', 't', NULL, ?, ?, ?, ?)",
            {std::string(r.id), r.sorted ? db::Value(*r.sorted) : db::Value(nullptr), ago(100),
             r.updated, r.deleted ? db::Value(*r.deleted) : db::Value(nullptr)});
      }
    });
    // One pass of the pocket sweeps only.
    purge::PurgeJob job(*db, pocket::purge_sweeps());
    job.run_once();
    std::vector<std::string> left;
    db->read([&](db::Session& s) {
      for (const auto& row : s.query("SELECT id FROM pocket_items ORDER BY id", {})) {
        left.push_back(row.text(0));
      }
    });
    EXPECT_EQ(left,
              (std::vector<std::string>{"deleted-new", "kept-old", "live-old", "sorted-new"}));
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace qm::test
