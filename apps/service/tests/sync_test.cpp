/*
 * End-to-end tests of the sync endpoints against a real service. Each test starts from
 * TwoAccountsTest's fresh service with two registered accounts and signs in bearer-mode Devices.
 * These send single writes keyed by Idempotency-Key or batches to POST /sync/mutations. The tests
 * check that a mutation id is applied once and answered alike across routes, key case and path
 * spellings, and that batch entries stand or fall alone. They also cover the compact answer shape,
 * client times, account isolation, and that the changes feed hands out every row exactly once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "base/util/clock.hpp"
#include "support/accounts.hpp"
#include "support/service_process.hpp"

namespace qm::test {
namespace {

namespace json = boost::json;
// A device of the sync tests: whole targets, batches and the to-do board.
struct Device : BearerDevice {
  using BearerDevice::BearerDevice;
  // Sends no answer field, so every entry answers in full.
  HttpResponse batch(const json::array& mutations) {
    return send("POST", "/api/v1/sync/mutations", json::object{{"mutations", mutations}});
  }
  json::array todos() { return get("/api/v1/todo").json().at("data").at("todos").as_array(); }
};

using SyncTest = TwoAccountsTest;

TEST_F(SyncTest, ASameMutationIsAppliedOnceAndAnsweredAlike) {
  Device ada(service, "ada@example.test");
  // Batch entry paths leave out the /api/v1 prefix that direct calls carry.
  const auto path = "/todo/todos/" + test_uuid(1);
  const json::object body{{"title", "Water the plants"}};

  // m-1 goes as the Idempotency-Key here and as the mutation_id of the batch entry below, so the
  // batch must see it as a repeat.
  auto first = ada.send("PUT", "/api/v1" + path, body, "m-1");
  ASSERT_EQ(first.status, 200u) << first.body;

  auto batch = ada.batch({mutation("m-1", "PUT", path, body)});
  ASSERT_EQ(batch.status, 200u) << batch.body;
  const auto result = batch.json().at("data").at(0).as_object();
  EXPECT_EQ(result.at("outcome").as_string(), "applied");
  EXPECT_TRUE(result.at("replayed").as_bool());
  // The replayed batch body, once serialised, must equal the direct answer byte for byte.
  EXPECT_EQ(json::serialize(result.at("body")), first.body);

  auto again = ada.send("PUT", "/api/v1" + path, body, "m-1");
  EXPECT_EQ(again.body, first.body);
  EXPECT_EQ(again.header("idempotent-replayed"), "true");
  // One to-do after three deliveries shows the write was applied only once.
  EXPECT_EQ(ada.todos().size(), 1u);

  // The same id for another change is a mistake, not a replay.
  auto reused = ada.send("DELETE", "/api/v1" + path, json::object{}, "m-1");
  EXPECT_EQ(reused.status, 422u);
  EXPECT_EQ(reused.code(), "idempotency_key_reused");

  // Refusals are final too: the repeat gets the same 422.
  auto bad =
      ada.send("PUT", "/api/v1/todo/todos/" + test_uuid(2), json::object{{"title", ""}}, "m-2");
  EXPECT_EQ(bad.status, 422u);
  // The batch repeat of m-2 reports the stored refusal, and its problem body still carries status
  // 422.
  auto bad_batch = ada.batch(
      {mutation("m-2", "PUT", "/todo/todos/" + test_uuid(2), json::object{{"title", ""}})});
  EXPECT_EQ(bad_batch.json().at("data").at(0).at("outcome").as_string(), "rejected");
  EXPECT_EQ(bad_batch.json().at("data").at(0).at("body").at("status").as_int64(), 422);
}

TEST_F(SyncTest, ABatchAppliesEachEntryOnItsOwn) {
  Device ada(service, "ada@example.test");
  // Entry b has no leading slash and d a doubled one. b is refused for its time without a day, not
  // for its path, and d goes through.
  auto res = ada.batch({
      mutation("a", "PUT", "/todo/todos/" + test_uuid(1), json::object{{"title", "First"}}),
      mutation("b", "PUT", "api/v1/todo/todos/" + test_uuid(2),
               json::object{{"title", "Timed"}, {"due_time", "09:00"}}),
      mutation("c", "PATCH", "/me", json::object{{"theme", "forest"}}),
      mutation("d", "PUT", "//todo/todos/" + test_uuid(3),
               json::object{{"title", "Third"}, {"due_date", "2026-12-14"}}),
      mutation("e", "PATCH", "/todo/todos/" + test_uuid(1), json::object{{"completed", true}}),
  });
  ASSERT_EQ(res.status, 200u) << res.body;
  const auto results = res.json().at("data").as_array();
  ASSERT_EQ(results.size(), 5u);
  // Expected by entry: a applied, b refused, c refused because /me may not be changed through a
  // batch, d applied, and e completes the to-do a created.
  const char* outcomes[] = {"applied", "rejected", "rejected", "applied", "applied"};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(results[i].at("outcome").as_string(), outcomes[i]) << i;
    // No entry is a replay, since every id is new to this account.
    EXPECT_FALSE(results[i].at("replayed").as_bool());
  }
  EXPECT_EQ(results[1].at("body").at("code").as_string(), "todo_time_without_day");
  EXPECT_EQ(results[2].at("body").at("code").as_string(), "sync_mutation_not_allowed");
  const auto todos = ada.todos();
  // The to-dos of a and d. The first carries e's completion time and the second, added after it,
  // sits at position 1.
  ASSERT_EQ(todos.size(), 2u);
  EXPECT_FALSE(todos[0].at("completed_at").is_null());
  EXPECT_EQ(todos[1].at("position").as_int64(), 1);
  // The refused theme change left the theme the account had before.
  EXPECT_EQ(ada.get("/api/v1/me").json().at("data").at("theme").as_string(), "mauve");
}

TEST_F(SyncTest, AMalformedEntryIsRefusedAloneAndTheRestApply) {
  Device ada(service, "ada@example.test");
  auto put = [](int n) {
    return mutation("ok-" + std::to_string(n), "PUT", "/todo/todos/" + test_uuid(n),
                    json::object{{"title", "Row " + std::to_string(n)}});
  };
  // without and with turn a valid put into a bad entry with its own bad-n id by dropping or
  // overwriting one field.
  auto without = [&](int n, const char* key) {
    auto m = put(n);
    m["mutation_id"] = "bad-" + std::to_string(n);
    m.erase(key);
    return m;
  };
  auto with = [&](int n, const char* key, const std::string& v) {
    auto m = put(n);
    m["mutation_id"] = "bad-" + std::to_string(n);
    m[key] = v;
    return m;
  };
  struct Case {
    json::value entry;
    std::string id;     // the id the result echoes
    std::string field;  // the field the refusal names
  };
  // The id column is what the refusal must echo: empty where the entry had no usable mutation_id,
  // and the overlong 129-character id echoed as sent.
  const std::vector<Case> cases = {
      {with(2, "method", "put"), "bad-2", "method"},
      {without(3, "client_time"), "bad-3", "client_time"},
      {with(4, "client_time", "yesterday"), "bad-4", "client_time"},
      {with(5, "path", "/todo/todos/" + std::string(2048, 'x')), "bad-5", "path"},
      {without(6, "mutation_id"), "", "mutation_id"},
      {with(7, "mutation_id", std::string(129, 'k')), std::string(129, 'k'), "mutation_id"},
      {with(8, "path", "/todo/todos/%zz"), "bad-8", "path"},
      {json::value("not an entry"), "", "mutation"},
  };
  // The bad entries sit between two valid puts, so the first and last results show that the batch
  // went on around them.
  json::array batch{put(1)};
  for (const auto& c : cases) batch.push_back(c.entry);
  batch.push_back(put(9));
  auto res = ada.batch(batch);
  ASSERT_EQ(res.status, 200u) << res.body;
  const auto results = res.json().at("data").as_array();
  ASSERT_EQ(results.size(), cases.size() + 2);
  EXPECT_EQ(results.front().at("outcome").as_string(), "applied");
  EXPECT_EQ(results.back().at("outcome").as_string(), "applied");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& r = results[i + 1].as_object();
    EXPECT_EQ(r.at("outcome").as_string(), "rejected") << cases[i].field;
    EXPECT_EQ(r.at("status").as_int64(), 422) << cases[i].field;
    EXPECT_EQ(r.at("mutation_id").as_string(), cases[i].id) << cases[i].field;
    EXPECT_EQ(r.at("body").at("code").as_string(), "validation_failed") << cases[i].field;
    EXPECT_TRUE(r.at("body").at("errors").as_object().contains(cases[i].field)) << r;
  }
  // Only rows 1 and 9 were written.
  EXPECT_EQ(ada.todos().size(), 2u);

  // Only a body that is no batch at all, or too big a one, fails as a whole.
  json::array big;
  // A batch of 101 entries must be refused as a whole; the count of two to-dos afterwards shows
  // none of its deletes ran.
  for (int i = 0; i < 101; ++i)
    big.push_back(mutation("x" + std::to_string(i), "DELETE", "/todo/todos/" + test_uuid(i)));
  const std::pair<json::value, unsigned> wholes[] = {
      {json::object{{"mutations", big}}, 422},
      {json::object{{"mutations", 5}}, 422},
      {json::object{}, 422},
      {json::array{}, 400},  // not even an object, as for every route
  };
  for (const auto& [body, status] : wholes) {
    auto whole = ada.send("POST", "/api/v1/sync/mutations", body);
    EXPECT_EQ(whole.status, status) << json::serialize(body).substr(0, 80);
  }
  // Still two: none of the whole-batch refusals applied an entry.
  EXPECT_EQ(ada.todos().size(), 2u);
}

// Within one batch each entry applies or fails alone, and an id that comes
// again is answered as its first entry was, not applied twice.
TEST_F(SyncTest, EachEntryOfABatchStandsOrFallsAlone) {
  Device ada(service, "ada@example.test");
  const auto todo = [](int n) { return "/todo/todos/" + test_uuid(n); };
  const auto put = [&](const std::string& key, int n, const std::string& title) {
    return mutation(key, "PUT", todo(n), json::object{{"title", title}});
  };
  // Order matters. d-2 goes first and its refusal also undoes the list it would have made. D-1
  // differs from d-1 only in case and is replayed, and the second d-2 replays the stored refusal.
  // d-3's body is no object, and the final d-1 is a DELETE under an id already used for a PUT.
  auto res = ada.batch({
      put("d-2", 2, ""),  // refused after making the board's first list
      put("d-1", 1, "First"),
      put("D-1", 1, "First"),
      put("d-2", 2, ""),
      mutation("d-3", "PUT", todo(3), json::value("not an object")),
      mutation("d-1", "DELETE", todo(1)),
  });
  ASSERT_EQ(res.status, 200u) << res.body;
  const auto answer = res.json();
  const auto& results = answer.at("data").as_array();
  ASSERT_EQ(results.size(), 6u);
  struct Expected {
    const char* outcome;
    int status;
    bool replayed;
    const char* code;
  };
  const Expected expected[] = {
      {"rejected", 422, false, "validation_failed"},
      {"applied", 200, false, ""},
      {"applied", 200, true, ""},
      {"rejected", 422, true, "validation_failed"},
      {"rejected", 400, false, "bad_request"},
      {"rejected", 422, true, "idempotency_key_reused"},
  };
  for (std::size_t i = 0; i < results.size(); ++i) {
    const auto& r = results[i];
    EXPECT_EQ(r.at("outcome").as_string(), expected[i].outcome) << i;
    EXPECT_EQ(r.at("status").as_int64(), expected[i].status) << i;
    EXPECT_EQ(r.at("replayed").as_bool(), expected[i].replayed) << i;
    if (*expected[i].code) {
      EXPECT_EQ(r.at("body").at("code").as_string(), expected[i].code) << i;
    }
  }
  // The repeated refusal carries exactly the first refusal's body.
  EXPECT_EQ(results[3].at("body"), results[0].at("body"));
  // A since far in the past pulls every row of the account from the feed, deleted ones included.
  const auto changes =
      ada.get("/api/v1/sync/changes?since=2000-01-01T00:00:00.000Z").json().at("data");
  // The refused first entry took its list with it; the board has one.
  EXPECT_EQ(changes.at("todo_lists").as_array().size(), 1u) << changes;
  ASSERT_EQ(changes.at("todos").as_array().size(), 1u) << changes;
  // The to-do is still live, because the later d-1 DELETE was refused as a reused key.
  EXPECT_TRUE(changes.at("todos").at(0).at("deleted_at").is_null());
}

// The same mutation id, whatever the letter case, the spelling of the path or
// the way it travels, is applied once; both ways answer alike.
TEST_F(SyncTest, AMutationIdIsAppliedOnceWhateverItsSpellingOrRoute) {
  Device ada(service, "ada@example.test");
  const auto id = test_uuid(1);
  const auto path = "/todo/todos/" + id;
  const json::object create{{"title", "Water the plants"}};
  // The first delivery uses an upper-case key, and every case below sends its lower-case form.
  auto first = ada.send("PUT", "/api/v1" + path, create, "0190F4A2-AAAA-7000-8000-00000000000A");
  ASSERT_EQ(first.status, 200u) << first.body;

  struct Case {
    const char* how;
    std::string key;
    std::string method;
    std::string target;  // whole target for a direct call, entry path for a batch
    bool batch;
    unsigned status;
    const char* code;
  };
  const auto same = std::string("0190f4a2-aaaa-7000-8000-00000000000a");
  // Each case repeats the first write. Doubled slashes, a trailing slash, percent-escaped letters
  // and a batch entry path all name the same route, and only a different method counts as another
  // change.
  const std::vector<Case> cases = {
      {"lower-case key", same, "PUT", "/api/v1" + path, false, 200, ""},
      {"doubled slashes", same, "PUT", "//api/v1//todo/todos/" + id + "/", false, 200, ""},
      {"escaped letters", same, "PUT", "/api/v1/%74odo/todos/" + id, false, 200, ""},
      {"in a batch", same, "PUT", path, true, 200, ""},
      {"batch, other spelling", same, "PUT", "api/v1//todo/todos/" + id + "/", true, 200, ""},
      {"another change, direct", same, "DELETE", "/api/v1" + path, false, 422,
       "idempotency_key_reused"},
      {"another change, batch", same, "DELETE", path, true, 422, "idempotency_key_reused"},
  };
  for (const auto& c : cases) {
    if (c.batch) {
      auto res = ada.batch({mutation(c.key, c.method, c.target, create)});
      ASSERT_EQ(res.status, 200u) << c.how << res.body;
      const auto result = res.json().at("data").at(0).as_object();
      EXPECT_EQ(result.at("status").as_int64(), c.status) << c.how;
      // A status below 300 marks a case that must be replayed; the others must come back rejected
      // with their code.
      EXPECT_EQ(result.at("outcome").as_string(), c.status < 300 ? "applied" : "rejected") << c.how;
      if (c.status < 300) {
        EXPECT_TRUE(result.at("replayed").as_bool()) << c.how;
        EXPECT_EQ(json::serialize(result.at("body")), first.body) << c.how;
      } else {
        EXPECT_EQ(result.at("body").at("code").as_string(), c.code) << c.how;
      }
    } else {
      auto direct = ada.send(c.method, c.target, create, c.key);
      EXPECT_EQ(direct.status, c.status) << c.how << direct.body;
      EXPECT_EQ(direct.code(), c.code) << c.how;
      if (c.status < 300) {
        EXPECT_EQ(direct.header("idempotent-replayed"), "true") << c.how;
        EXPECT_EQ(direct.body, first.body) << c.how;
      }
    }
  }
  // After seven deliveries under one key there is still one to-do.
  EXPECT_EQ(ada.todos().size(), 1u);

  // A first write through a doubled slash is kept too: its repeat is a replay.
  auto odd = ada.send("PUT", "//api/v1/todo/todos/" + test_uuid(2), create, "k-odd");
  ASSERT_EQ(odd.status, 200u) << odd.body;
  EXPECT_EQ(ada.send("PATCH", "/api/v1/todo/todos/" + test_uuid(2),
                     json::object{{"title", "Changed"}}, "k-odd")
                .code(),
            "idempotency_key_reused");
  EXPECT_EQ(ada.send("PUT", "/api/v1/todo/todos/" + test_uuid(2), create, "K-ODD")
                .header("idempotent-replayed"),
            "true");
}

// A repeated document write (the board, a habit) answers the document as it
// stands, not a kept copy, so the replay store holds no document at all (only
// the versions of the rows the write changed).
TEST_F(SyncTest, ARepeatedDocumentWriteAnswersTheDocumentAsItStands) {
  Device ada(service, "ada@example.test");
  auto first = ada.send("PUT", "/api/v1/todo/todos/" + test_uuid(1),
                        json::object{{"title", "First"}}, "k-1");
  ASSERT_EQ(first.status, 200u);
  // A second to-do written without a key after the keyed first write.
  ASSERT_EQ(ada.send("PUT", "/api/v1/todo/todos/" + test_uuid(2), json::object{{"title", "Second"}})
                .status,
            200u);
  auto direct = ada.send("PUT", "/api/v1/todo/todos/" + test_uuid(1),
                         json::object{{"title", "First"}}, "k-1");
  EXPECT_EQ(direct.header("idempotent-replayed"), "true");
  // The replay lists both to-dos, so it was built from the board as it is now, not from the first
  // answer.
  EXPECT_EQ(direct.json().at("data").at("todos").as_array().size(), 2u);
  auto batch = ada.batch(
      {mutation("k-1", "PUT", "/todo/todos/" + test_uuid(1), json::object{{"title", "First"}})});
  // The batch repeat of k-1 carries the same body as the direct repeat.
  EXPECT_EQ(json::serialize(batch.json().at("data").at(0).at("body")), direct.body);
  EXPECT_EQ(ada.todos().size(), 2u);

  // A refusal is kept as it was answered.
  auto refused =
      ada.send("PUT", "/api/v1/todo/todos/" + test_uuid(3), json::object{{"title", ""}}, "k-2");
  EXPECT_EQ(refused.status, 422u);
  // The refusal's repeat returns the first refusal's body unchanged.
  EXPECT_EQ(
      ada.send("PUT", "/api/v1/todo/todos/" + test_uuid(3), json::object{{"title", ""}}, "k-2")
          .body,
      refused.body);
}

// The version of every row the feed knows for the account, by id.
std::map<std::string, std::string> feed_versions(Device& device) {
  // Maps each row id from every table array of the feed to its updated_at, reading from a since
  // far in the past.
  std::map<std::string, std::string> out;
  auto data = device.get("/api/v1/sync/changes?since=2000-01-01T00:00:00Z").json().at("data");
  for (const auto& [table, rows] : data.as_object()) {
    for (const auto& row : rows.as_array()) {
      out[std::string(row.at("id").as_string())] = std::string(row.at("updated_at").as_string());
    }
  }
  return out;
}

// The ids of a compact body, each checked against the version the feed shows.
std::set<std::string> versions_of(const json::value& body,
                                  const std::map<std::string, std::string>& feed) {
  std::set<std::string> ids;
  for (const auto& v : body.at("versions").as_array()) {
    const std::string id(v.at("id").as_string());
    // An id the feed does not know is compared against "?", so the check fails instead of at()
    // throwing.
    EXPECT_EQ(v.at("updated_at").as_string(), feed.count(id) ? feed.at(id) : "?") << id;
    ids.insert(id);
  }
  return ids;
}

HttpResponse send_batch(Device& device, json::array mutations, const char* answer) {
  json::object body{{"mutations", std::move(mutations)}};
  // A null answer leaves the field out, as a client that does not ask for a shape would.
  if (answer) body["answer"] = answer;
  return device.send("POST", "/api/v1/sync/mutations", body);
}

// Asked for compact answers, an applied entry carries only the versions of
// the rows it wrote (as the feed will show them); refusals keep their problem
// bodies. Without asking, every entry answers in full.
TEST_F(SyncTest, CompactAnswersCarryOnlyTheVersionsOfTheRowsWritten) {
  Device ada(service, "ada@example.test");
  const auto todo = [](int n) { return "/todo/todos/" + test_uuid(n); };
  auto res = send_batch(
      ada,
      {mutation("c-1", "PUT", todo(1), json::object{{"title", "First"}}),
       mutation("c-2", "PUT", todo(2), json::object{{"title", ""}}),
       mutation("c-3", "PATCH", "/me", json::object{{"theme", "forest"}}),
       mutation("c-4", "PUT", "/habits/" + test_uuid(3),
                json::object{{"name", "Read"}, {"icon", "book"}, {"start_date", "2026-03-01"}}),
       mutation("c-5", "PUT", todo(4), json::object{{"title", "Second"}}),
       mutation("c-6", "DELETE", todo(1))},
      "compact");
  ASSERT_EQ(res.status, 200u) << res.body;
  const auto answer = res.json();
  EXPECT_EQ(answer.at("meta").at("answer").as_string(), "compact");
  const auto& results = answer.at("data").as_array();
  ASSERT_EQ(results.size(), 6u);
  // The feed is read once, after the whole batch, and the compact versions are checked against it.
  const auto feed = feed_versions(ada);
  const auto list =
      std::string(ada.get("/api/v1/todo").json().at("data").at("lists").at(0).at("id").as_string());
  // The first write of the board also made its first list.
  const std::vector<std::set<std::string>> written = {
      {list, test_uuid(1)}, {}, {}, {test_uuid(3)}, {test_uuid(4)}, {test_uuid(1)}};
  // Entries 1 and 2, a blank title and a /me change, are refusals whose bodies stay full problem
  // documents with a title. Every other body must hold only the versions array, whose ids match
  // written and whose times match the feed.
  for (std::size_t i = 0; i < results.size(); ++i) {
    const auto& r = results[i];
    if (i == 1 || i == 2) {
      EXPECT_EQ(r.at("outcome").as_string(), "rejected") << i;
      EXPECT_EQ(r.at("status").as_int64(), 422) << i;
      EXPECT_FALSE(r.at("body").at("title").as_string().empty()) << i;
      EXPECT_EQ(r.at("body").at("code").as_string(),
                i == 1 ? "validation_failed" : "sync_mutation_not_allowed");
      continue;
    }
    EXPECT_EQ(r.at("outcome").as_string(), "applied") << i;
    EXPECT_EQ(r.at("body").as_object().size(), 1u) << r;
    EXPECT_EQ(versions_of(r.at("body"), feed), written[i]) << r;
  }

  // A document whose domain does not list its rows is cut down to the rows
  // this write stamped: the second person alone, not the whole gift board.
  for (int n : {6, 7}) {
    auto gift =
        send_batch(ada,
                   {mutation("g-" + std::to_string(n), "PUT", "/gifts/people/" + test_uuid(n),
                             json::object{{"name", "Person " + std::to_string(n)}})},
                   "compact");
    ASSERT_EQ(gift.status, 200u) << gift.body;
    std::map<std::string, std::string> board;
    const auto gifts = ada.get("/api/v1/gifts").json();
    for (const auto& p : gifts.at("data").at("people").as_array()) {
      board[std::string(p.at("id").as_string())] = std::string(p.at("updated_at").as_string());
    }
    EXPECT_EQ(versions_of(gift.json().at("data").at(0).at("body"), board),
              std::set<std::string>{test_uuid(n)});
  }

  // The same kind of batch, not asking, answers in full.
  auto full =
      send_batch(ada, {mutation("f-1", "PUT", todo(5), json::object{{"title", "Third"}})}, nullptr);
  ASSERT_EQ(full.status, 200u);
  // Without an answer field the reply has no meta object, and the entry body is the whole board
  // document: to-dos 1 and 4 deleted, 4 and 5 left.
  EXPECT_FALSE(full.json().as_object().contains("meta"));
  EXPECT_EQ(full.json().at("data").at(0).at("body").at("data").at("todos").as_array().size(), 2u);
  // answer set to full with an empty batch is accepted.
  EXPECT_EQ(send_batch(ada, {}, "full").status, 200u);

  auto odd = ada.send("POST", "/api/v1/sync/mutations",
                      json::object{{"mutations", json::array{}}, {"answer", "short"}});
  // An answer value other than compact or full, such as short, is refused with an error on that
  // field.
  EXPECT_EQ(odd.status, 422u);
  EXPECT_TRUE(odd.json().at("errors").as_object().contains("answer"));
}

// A removal that answers with nothing (204) goes through a compact batch like
// any other change, the first time and when the batch comes again.
TEST_F(SyncTest, ARemovalWithoutAnswerBodyIsAppliedInACompactBatchAndRepeated) {
  Device ada(service, "ada@example.test");
  const auto booking = "/finance/transactions/" + test_uuid(1);
  const auto habit = "/habits/" + test_uuid(2);
  const json::array batch = {
      mutation("r-1", "PUT", booking,
               json::object{{"kind", "expense"},
                            {"description", "Lunch"},
                            {"amount_cents", 1250},
                            {"booked_on", "2026-03-02"}}),
      mutation("r-2", "PUT", habit,
               json::object{{"name", "Read"}, {"icon", "book"}, {"start_date", "2026-03-01"}}),
      mutation("r-3", "DELETE", booking), mutation("r-4", "DELETE", habit)};
  // Round 0 applies the four entries. Round 1 sends the identical batch, and every entry must come
  // back replayed with the same outcome.
  for (int round = 0; round < 2; ++round) {
    auto res = send_batch(ada, batch, "compact");
    ASSERT_EQ(res.status, 200u) << res.body;
    const auto answer = res.json();
    const auto& results = answer.at("data").as_array();
    ASSERT_EQ(results.size(), 4u);
    for (std::size_t i = 0; i < results.size(); ++i) {
      EXPECT_EQ(results[i].at("outcome").as_string(), "applied") << round << results[i];
      EXPECT_EQ(results[i].at("replayed").as_bool(), round == 1) << round << results[i];
    }
    // The booking's DELETE answers 204, so its compact body is null, the first time and when
    // replayed.
    EXPECT_EQ(results[2].at("status").as_int64(), 204);
    EXPECT_TRUE(results[2].at("body").is_null()) << results[2];
  }
  // Both records are gone after their deletes.
  EXPECT_TRUE(ada.get("/api/v1/finance/transactions").json().at("data").as_array().empty());
  EXPECT_TRUE(ada.get("/api/v1/habits").json().at("data").as_array().empty());
}

// A repeat answers in the shape it asks for, whatever the first delivery
// asked: compact, the versions the write left; in full, the board as it
// stands. A refusal repeats as it was.
TEST_F(SyncTest, ARepeatAnswersInTheShapeItAsksFor) {
  Device ada(service, "ada@example.test");
  const auto put = [](const std::string& key, int n, const std::string& title) {
    return mutation(key, "PUT", "/todo/todos/" + test_uuid(n), json::object{{"title", title}});
  };
  // The first delivery asks for compact; k-1's applied body and k-2's refusal are kept to compare
  // with.
  auto first = send_batch(ada, {put("k-1", 1, "First"), put("k-2", 2, "")}, "compact");
  ASSERT_EQ(first.status, 200u) << first.body;
  const auto applied = first.json().at("data").at(0).at("body");
  const auto refused = first.json().at("data").at(1).at("body");
  // A third to-do written now lets a full replay show the board as it stands, two to-dos, not the
  // one it held at first delivery.
  ASSERT_EQ(
      ada.send("PUT", "/api/v1/todo/todos/" + test_uuid(3), json::object{{"title", "Next"}}).status,
      200u);

  for (const char* shape : {"compact", "full"}) {
    // K-2 differs from k-2 only in case and still replays the refusal.
    auto again = send_batch(ada, {put("k-1", 1, "First"), put("K-2", 2, "")}, shape);
    ASSERT_EQ(again.status, 200u) << again.body;
    const auto answer = again.json();
    const auto& results = answer.at("data").as_array();
    EXPECT_TRUE(results[0].at("replayed").as_bool()) << shape;
    EXPECT_EQ(results[1].at("body"), refused) << shape;
    if (std::string(shape) == "compact") {
      // A compact replay returns the same versions as the first delivery, though to-do 3 was
      // written since.
      EXPECT_EQ(results[0].at("body"), applied);
    } else {
      EXPECT_EQ(results[0].at("body").at("data").at("todos").as_array().size(), 2u);
    }
  }
  auto direct = ada.send("PUT", "/api/v1/todo/todos/" + test_uuid(1),
                         json::object{{"title", "First"}}, "k-1");
  EXPECT_EQ(direct.header("idempotent-replayed"), "true");
  EXPECT_EQ(direct.json().at("data").at("todos").as_array().size(), 2u);

  // Answered in full first, a compact repeat still names the rows written.
  auto full = send_batch(ada, {put("k-4", 4, "Fourth")}, nullptr);
  ASSERT_EQ(full.status, 200u);
  auto compact = send_batch(ada, {put("k-4", 4, "Fourth")}, "compact");
  const auto result = compact.json().at("data").at(0);
  EXPECT_TRUE(result.at("replayed").as_bool());
  EXPECT_EQ(versions_of(result.at("body"), feed_versions(ada)),
            std::set<std::string>{test_uuid(4)});
  // To-dos 1, 3 and 4.
  EXPECT_EQ(ada.todos().size(), 3u);
}

// A change queued on the device keeps the time it was made as the time of
// what it records; a direct call and a time in the future take the service's.
TEST_F(SyncTest, AQueuedChangeKeepsTheTimeItWasMade) {
  Device ada(service, "ada@example.test");
  using namespace std::chrono;
  const auto now = util::now();
  const auto iso = [](util::Instant t) { return util::format_utc(t); };
  const auto yesterday = iso(now - hours(20));
  struct Case {
    const char* how;
    std::optional<std::string> client_time;  // nullopt: a direct call
    bool keeps;                              // the stored time is client_time
  };
  // A kept time lies in the past, up to a week back in these cases. A time in the future, one two
  // months back, or no time at all falls back to the service's clock.
  const std::vector<Case> cases = {
      {"yesterday", yesterday, true},
      {"a week ago", iso(now - days(7)), true},
      {"tomorrow", iso(now + hours(24)), false},
      {"two months ago", iso(now - days(60)), false},
      {"direct", std::nullopt, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    ++n;
    // before and after bracket the writes, so a time the service stamped must fall between them;
    // the UTC strings share one format and compare in time order as text.
    const auto before = iso(util::now());
    const auto path = "/todo/todos/" + test_uuid(n);
    const json::object body{{"title", c.how}};
    if (c.client_time) {
      auto create = mutation("c-" + std::to_string(n), "PUT", path, body);
      auto tick =
          mutation("t-" + std::to_string(n), "PATCH", path, json::object{{"completed", true}});
      // Both entries carry the same client_time, so a kept time shows in created_at and
      // completed_at alike.
      create["client_time"] = *c.client_time;
      tick["client_time"] = *c.client_time;
      auto res = ada.batch({create, tick});
      ASSERT_EQ(res.json().at("data").at(1).at("outcome").as_string(), "applied") << res.body;
    } else {
      ASSERT_EQ(ada.send("PUT", "/api/v1" + path, body).status, 200u);
      ASSERT_EQ(ada.send("PATCH", "/api/v1" + path, json::object{{"completed", true}}).status,
                200u);
    }
    const auto after = iso(util::now());
    for (const auto& t : ada.todos()) {
      // Only the to-do of the current case is checked.
      if (t.at("id").as_string() != test_uuid(n)) continue;
      for (const char* field : {"completed_at", "created_at"}) {
        const std::string at(t.at(field).as_string());
        if (c.keeps) {
          EXPECT_EQ(at, *c.client_time) << c.how << " " << field;
        } else {
          EXPECT_GE(at, before) << c.how << " " << field;
          EXPECT_LE(at, after) << c.how << " " << field;
        }
      }
      // The change itself is stamped by the service's clock all the same.
      EXPECT_GE(std::string(t.at("updated_at").as_string()), before) << c.how;
    }
  }
}

TEST_F(SyncTest, AccountsNeverSeeOrTouchEachOthersRows) {
  Device ada(service, "ada@example.test");
  Device bob(service, "bob@example.test");
  const auto path = "/todo/todos/" + test_uuid(7);
  ASSERT_EQ(ada.send("PUT", "/api/v1" + path, json::object{{"title", "Ada's"}}).status, 200u);

  // To Bob, Ada's to-do does not exist: his PATCH, DELETE and batch entry all get 404.
  EXPECT_EQ(bob.send("PATCH", "/api/v1" + path, json::object{{"title", "Bob was here"}}).status,
            404u);
  EXPECT_EQ(bob.send("DELETE", "/api/v1" + path, json::object{}).status, 404u);
  auto batch = bob.batch({mutation("bob-1", "PATCH", path, json::object{{"completed", true}})});
  EXPECT_EQ(batch.json().at("data").at(0).at("status").as_int64(), 404);
  // The same id put by Bob is Bob's own to-do, next to Ada's.
  ASSERT_EQ(bob.send("PUT", "/api/v1" + path, json::object{{"title", "Bob's"}}).status, 200u);
  // Ada's mutation id is no use to Bob either: his own write happens.
  EXPECT_EQ(bob.send("PATCH", "/api/v1" + path, json::object{{"note", "mine"}}, "shared-id").status,
            200u);
  // Under Ada the same key is her own first use of it, so her PATCH is applied rather than
  // replayed from Bob's.
  EXPECT_EQ(ada.send("PATCH", "/api/v1" + path, json::object{{"note", "hers"}}, "shared-id").status,
            200u);

  // Ada's row keeps her title and takes her note, and Bob's feed shows only his own row.
  EXPECT_EQ(ada.todos().at(0).at("title").as_string(), "Ada's");
  EXPECT_EQ(ada.todos().at(0).at("note").as_string(), "hers");
  auto feed = bob.get("/api/v1/sync/changes?since=2000-01-01T00:00:00Z").json();
  for (const auto& row : feed.at("data").at("todos").as_array()) {
    EXPECT_EQ(row.at("title").as_string(), "Bob's");
  }
}

TEST_F(SyncTest, TheFeedHandsOutEveryRowOnceWhileOthersWrite) {
  Device reader(service, "ada@example.test");
  // A since far in the future returns no rows but a next_since cursor to start from.
  auto boot = reader.get("/api/v1/sync/changes?since=9999-12-31T00:00:00Z").json();
  EXPECT_TRUE(boot.at("data").as_object().empty());
  std::string cursor(boot.at("meta").at("next_since").as_string());

  std::atomic<bool> done{false};
  // The writer puts 300 to-dos in 60 batches of 5 while the reader pages the feed 7 rows at a
  // time.
  std::thread writer([&] {
    Device w(service, "ada@example.test");
    for (int i = 0; i < 60; ++i) {
      json::array batch;
      for (int j = 0; j < 5; ++j) {
        const int n = i * 5 + j;
        batch.push_back(mutation("w" + std::to_string(n), "PUT", "/todo/todos/" + test_uuid(n),
                                 json::object{{"title", "Row " + std::to_string(n)}}));
      }
      w.batch(batch);
    }
    done = true;
  });

  std::map<std::string, int> seen;
  auto pull_all = [&] {
    // Follows has_more page by page, up to 1000 pages; the cursor must never move backwards.
    for (int pages = 0; pages < 1000; ++pages) {
      auto page = reader.get("/api/v1/sync/changes?limit=7&since=" + cursor).json();
      if (const auto* rows = page.at("data").as_object().if_contains("todos")) {
        for (const auto& row : rows->as_array()) ++seen[std::string(row.at("id").as_string())];
      }
      const std::string next(page.at("meta").at("next_since").as_string());
      EXPECT_GE(next, cursor);
      cursor = next;
      if (!page.at("meta").at("has_more").as_bool()) return;
    }
  };
  while (!done) pull_all();
  writer.join();
  pull_all();
  // All 300 rows were seen, each exactly once, none lost or repeated across pages while the writes
  // landed.
  EXPECT_EQ(seen.size(), 300u);
  for (const auto& [id, count] : seen) EXPECT_EQ(count, 1) << id;

  // A deletion comes through as a tombstone.
  reader.send("DELETE", "/api/v1/todo/todos/" + test_uuid(3), json::object{});
  // From the saved cursor only the deleted row comes back, now with deleted_at set.
  auto page = reader.get("/api/v1/sync/changes?since=" + cursor).json();
  const auto& rows = page.at("data").at("todos").as_array();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FALSE(rows[0].at("deleted_at").is_null());
  // A since that is no timestamp is refused with 422.
  EXPECT_EQ(reader.get("/api/v1/sync/changes?since=yesterday").status, 422u);
}

TEST_F(SyncTest, TodoWritesKeepTheBoardsRules) {
  Device ada(service, "ada@example.test");
  auto board = ada.get("/api/v1/todo").json().at("data").as_object();
  ASSERT_EQ(board.at("lists").as_array().size(), 1u) << "the first list comes on first use";
  const auto today = std::string(board.at("today").as_string());
  // The title goes in with surrounding spaces and is read back trimmed below.
  ASSERT_EQ(ada.send("PUT", "/api/v1/todo/todos/" + test_uuid(1),
                     json::object{{"title", "  Call Mum  "},
                                  {"due_date", today},
                                  {"due_time", "18:00"},
                                  {"remind_before", 15}})
                .status,
            200u);
  const json::object link{
      {"task_id", test_uuid(50)}, {"topic_id", test_uuid(51)}, {"topic_name", "Algebra"}};
  // The cases run in order on the same to-do, so each one meets what the ones before it left. Once
  // the day is cleared, a time alone is refused.
  struct Case {
    const char* method;
    json::object body;
    unsigned status;
    const char* code;
  } cases[] = {
      {"PATCH", {{"due_date", nullptr}}, 200, ""},  // clears the time and the reminder too
      {"PATCH", {{"due_time", "09:00"}}, 422, "todo_time_without_day"},
      {"PATCH", {{"due_date", today}, {"remind_before", 5}}, 422, "todo_reminder_without_time"},
      {"PATCH", {{"due_date", "2099-01-01"}}, 422, "todo_day_out_of_range"},
      {"PATCH", {{"due_date", "2026-02-30"}}, 422, "validation_failed"},
      {"PATCH", {{"title", std::string(201, 'x')}}, 422, "validation_failed"},
      {"PATCH", {{"note", std::string(2001, 'x')}}, 422, "validation_failed"},
      {"PATCH", {{"priority", "urgent"}}, 422, "validation_failed"},
      {"PATCH", {{"kind", "birthday"}}, 422, "todo_birthday_without_day"},
      {"PATCH", {{"list_id", "nope"}}, 422, "validation_failed"},
      {"PATCH", {{"colour", "red"}}, 422, "validation_failed"},
      {"PATCH", {{"position", std::int64_t{9007199254740992}}}, 422, "validation_failed"},
      // The record's other fields, sent back as read, are no reason to refuse;
      // a study link among them is not taken (the study desk makes links).
      {"PATCH",
       {{"study", link},
        {"position", std::int64_t{9007199254740991}},
        {"created_at", "2026-01-01T00:00:00.000Z"},
        {"completed_at", nullptr}},
       200,
       ""},
      {"PATCH", {{"completed", true}}, 200, ""},
  };
  for (const auto& c : cases) {
    auto res = ada.send(c.method, "/api/v1/todo/todos/" + test_uuid(1), c.body);
    EXPECT_EQ(res.status, c.status) << json::serialize(c.body);
    EXPECT_EQ(res.code(), c.code) << json::serialize(c.body);
  }
  // The board's first to-do is the one every case changed.
  const auto todo = ada.todos().at(0).as_object();
  EXPECT_EQ(todo.at("title").as_string(), "Call Mum");
  EXPECT_TRUE(todo.at("due_time").is_null());
  EXPECT_TRUE(todo.at("remind_before").is_null());
  EXPECT_FALSE(todo.at("completed_at").is_null());
  EXPECT_TRUE(todo.at("study").is_null());
  // 9007199254740991 is 2^53 - 1, the largest integer a double holds exactly; the case one above
  // it was refused.
  EXPECT_EQ(todo.at("position").as_int64(), 9007199254740991);
  // The created_at sent back was ignored.
  EXPECT_NE(todo.at("created_at").as_string(), "2026-01-01T00:00:00.000Z");

  // An unknown id and an id that is no UUID both answer 404.
  EXPECT_EQ(ada.send("PATCH", "/api/v1/todo/todos/" + test_uuid(99), json::object{}).status, 404u);
  EXPECT_EQ(ada.send("PATCH", "/api/v1/todo/todos/not-a-uuid", json::object{}).status, 404u);
  // Deleting twice answers 200 both times, so deleting a deleted to-do is no error.
  EXPECT_EQ(ada.send("DELETE", "/api/v1/todo/todos/" + test_uuid(1), json::object{}).status, 200u);
  EXPECT_EQ(ada.send("DELETE", "/api/v1/todo/todos/" + test_uuid(1), json::object{}).status, 200u);
  auto gone =
      ada.send("PATCH", "/api/v1/todo/todos/" + test_uuid(1), json::object{{"completed", false}});
  EXPECT_EQ(gone.code(), "todo_deleted");
  EXPECT_EQ(ada.send("PUT", "/api/v1/todo/todos/" + test_uuid(1), json::object{{"title", "Again"}})
                .code(),
            "todo_deleted");
}

}  // namespace
}  // namespace qm::test
