#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "support/accounts.hpp"
#include "support/service_process.hpp"

namespace qm::test {
namespace {

namespace json = boost::json;
// A device of the sync tests: whole targets, batches and the to-do board.
struct Device : BearerDevice {
  using BearerDevice::BearerDevice;
  HttpResponse batch(const json::array& mutations) {
    return send("POST", "/api/v1/sync/mutations", json::object{{"mutations", mutations}});
  }
  json::array todos() { return get("/api/v1/todo").json().at("data").at("todos").as_array(); }
};

using SyncTest = TwoAccountsTest;

TEST_F(SyncTest, ASameMutationIsAppliedOnceAndAnsweredAlike) {
  Device ada(service, "ada@example.test");
  const auto path = "/todo/todos/" + test_uuid(1);
  const json::object body{{"title", "Water the plants"}};

  auto first = ada.send("PUT", "/api/v1" + path, body, "m-1");
  ASSERT_EQ(first.status, 200u) << first.body;

  auto batch = ada.batch({mutation("m-1", "PUT", path, body)});
  ASSERT_EQ(batch.status, 200u) << batch.body;
  const auto result = batch.json().at("data").at(0).as_object();
  EXPECT_EQ(result.at("outcome").as_string(), "applied");
  EXPECT_TRUE(result.at("replayed").as_bool());
  EXPECT_EQ(json::serialize(result.at("body")), first.body);

  auto again = ada.send("PUT", "/api/v1" + path, body, "m-1");
  EXPECT_EQ(again.body, first.body);
  EXPECT_EQ(again.header("idempotent-replayed"), "true");
  EXPECT_EQ(ada.todos().size(), 1u);

  // The same id for another change is a mistake, not a replay.
  auto reused = ada.send("DELETE", "/api/v1" + path, json::object{}, "m-1");
  EXPECT_EQ(reused.status, 422u);
  EXPECT_EQ(reused.code(), "idempotency_key_reused");

  // Refusals are final too: the repeat gets the same 422.
  auto bad =
      ada.send("PUT", "/api/v1/todo/todos/" + test_uuid(2), json::object{{"title", ""}}, "m-2");
  EXPECT_EQ(bad.status, 422u);
  auto bad_batch = ada.batch(
      {mutation("m-2", "PUT", "/todo/todos/" + test_uuid(2), json::object{{"title", ""}})});
  EXPECT_EQ(bad_batch.json().at("data").at(0).at("outcome").as_string(), "rejected");
  EXPECT_EQ(bad_batch.json().at("data").at(0).at("body").at("status").as_int64(), 422);
}

TEST_F(SyncTest, ABatchAppliesEachEntryOnItsOwn) {
  Device ada(service, "ada@example.test");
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
  const char* outcomes[] = {"applied", "rejected", "rejected", "applied", "applied"};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(results[i].at("outcome").as_string(), outcomes[i]) << i;
    EXPECT_FALSE(results[i].at("replayed").as_bool());
  }
  EXPECT_EQ(results[1].at("body").at("code").as_string(), "todo_time_without_day");
  EXPECT_EQ(results[2].at("body").at("code").as_string(), "sync_mutation_not_allowed");
  const auto todos = ada.todos();
  ASSERT_EQ(todos.size(), 2u);
  EXPECT_FALSE(todos[0].at("completed_at").is_null());
  EXPECT_EQ(todos[1].at("position").as_int64(), 1);
  EXPECT_EQ(ada.get("/api/v1/me").json().at("data").at("theme").as_string(), "mauve");

  // A malformed entry or an oversized batch refuses the whole request.
  json::array big;
  for (int i = 0; i < 101; ++i)
    big.push_back(mutation("x" + std::to_string(i), "DELETE", "/todo/todos/" + test_uuid(i)));
  EXPECT_EQ(ada.batch(big).status, 422u);
  auto malformed =
      ada.batch({mutation("ok", "PUT", "/todo/todos/" + test_uuid(9), json::object{{"title", "x"}}),
                 json::object{{"method", "GET"}, {"path", 5}}});
  EXPECT_EQ(malformed.status, 422u);
  EXPECT_EQ(ada.todos().size(), 2u);
}

TEST_F(SyncTest, AccountsNeverSeeOrTouchEachOthersRows) {
  Device ada(service, "ada@example.test");
  Device bob(service, "bob@example.test");
  const auto path = "/todo/todos/" + test_uuid(7);
  ASSERT_EQ(ada.send("PUT", "/api/v1" + path, json::object{{"title", "Ada's"}}).status, 200u);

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
  EXPECT_EQ(ada.send("PATCH", "/api/v1" + path, json::object{{"note", "hers"}}, "shared-id").status,
            200u);

  EXPECT_EQ(ada.todos().at(0).at("title").as_string(), "Ada's");
  EXPECT_EQ(ada.todos().at(0).at("note").as_string(), "hers");
  auto feed = bob.get("/api/v1/sync/changes?since=2000-01-01T00:00:00Z").json();
  for (const auto& row : feed.at("data").at("todos").as_array()) {
    EXPECT_EQ(row.at("title").as_string(), "Bob's");
  }
}

TEST_F(SyncTest, TheFeedHandsOutEveryRowOnceWhileOthersWrite) {
  Device reader(service, "ada@example.test");
  auto boot = reader.get("/api/v1/sync/changes?since=9999-12-31T00:00:00Z").json();
  EXPECT_TRUE(boot.at("data").as_object().empty());
  std::string cursor(boot.at("meta").at("next_since").as_string());

  std::atomic<bool> done{false};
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
  EXPECT_EQ(seen.size(), 300u);
  for (const auto& [id, count] : seen) EXPECT_EQ(count, 1) << id;

  // A deletion comes through as a tombstone.
  reader.send("DELETE", "/api/v1/todo/todos/" + test_uuid(3), json::object{});
  auto page = reader.get("/api/v1/sync/changes?since=" + cursor).json();
  const auto& rows = page.at("data").at("todos").as_array();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FALSE(rows[0].at("deleted_at").is_null());
  EXPECT_EQ(reader.get("/api/v1/sync/changes?since=yesterday").status, 422u);
}

TEST_F(SyncTest, TodoWritesKeepTheBoardsRules) {
  Device ada(service, "ada@example.test");
  auto board = ada.get("/api/v1/todo").json().at("data").as_object();
  ASSERT_EQ(board.at("lists").as_array().size(), 1u) << "the first list comes on first use";
  const auto today = std::string(board.at("today").as_string());
  ASSERT_EQ(ada.send("PUT", "/api/v1/todo/todos/" + test_uuid(1),
                     json::object{{"title", "  Call Mum  "},
                                  {"due_date", today},
                                  {"due_time", "18:00"},
                                  {"remind_before", 15}})
                .status,
            200u);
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
      {"PATCH", {{"completed", true}}, 200, ""},
  };
  for (const auto& c : cases) {
    auto res = ada.send(c.method, "/api/v1/todo/todos/" + test_uuid(1), c.body);
    EXPECT_EQ(res.status, c.status) << json::serialize(c.body);
    EXPECT_EQ(res.code(), c.code) << json::serialize(c.body);
  }
  const auto todo = ada.todos().at(0).as_object();
  EXPECT_EQ(todo.at("title").as_string(), "Call Mum");
  EXPECT_TRUE(todo.at("due_time").is_null());
  EXPECT_TRUE(todo.at("remind_before").is_null());
  EXPECT_FALSE(todo.at("completed_at").is_null());

  EXPECT_EQ(ada.send("PATCH", "/api/v1/todo/todos/" + test_uuid(99), json::object{}).status, 404u);
  EXPECT_EQ(ada.send("PATCH", "/api/v1/todo/todos/not-a-uuid", json::object{}).status, 404u);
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
