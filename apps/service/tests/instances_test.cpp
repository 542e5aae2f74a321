// Two service processes on one database, as behind a load balancer: the
// change feed, repeated mutations and sign-ins hold across them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "support/accounts.hpp"
#include "support/service_process.hpp"

namespace qm::test {
namespace {

namespace json = boost::json;

// The --db that makes a second process use the first one's database.
std::vector<std::string> same_database(const ServiceProcess& first) {
  if (!first.db_url().empty()) return {"--db", first.db_url()};
  return {"--db", "sqlite://" + (first.data_dir() / "quillmoor.db").string()};
}

struct Device : BearerDevice {
  using BearerDevice::BearerDevice;
  HttpResponse batch(const json::array& mutations) {
    return send("POST", "/api/v1/sync/mutations", json::object{{"mutations", mutations}});
  }
};

class TwoInstances : public ::testing::Test {
 protected:
  void SetUp() override {
    Browser b(first.client());
    ASSERT_EQ(b.register_account("ada@example.test", kTestPassword).status, 201u);
  }
  ServiceProcess first;
  ServiceProcess second{same_database(first)};
};

TEST_F(TwoInstances, TheFeedHandsOutEveryRowOnceWhileBothWriteForOneAccount) {
  // A sign-in at one process is good at the other.
  Device reader(second, "ada@example.test");
  auto boot = reader.get("/api/v1/sync/changes?since=9999-12-31T00:00:00Z").json();
  std::string cursor(boot.at("meta").at("next_since").as_string());

  constexpr int kWriters = 4;
  constexpr int kBatches = 40;
  std::atomic<int> running{kWriters};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      Device device(w % 2 ? second : first, "ada@example.test");
      for (int i = 0; i < kBatches; ++i) {
        json::array batch;
        for (int j = 0; j < 3; ++j) {
          const long n = (w * kBatches + i) * 3 + j;
          batch.push_back(mutation("w" + std::to_string(n), "PUT", "/todo/todos/" + test_uuid(n),
                                   json::object{{"title", "Row " + std::to_string(n)}}));
        }
        // Two processes on one SQLite file can find its writer taken: the
        // service then answers 503 and the client sends the batch again, as
        // the outbox does. The mutation ids make the resend safe.
        auto answer = device.batch(batch);
        for (int tries = 0; answer.status == 503u && tries < 50; ++tries) {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          answer = device.batch(batch);
        }
        EXPECT_EQ(answer.status, 200u);
      }
      --running;
    });
  }

  std::map<std::string, int> seen;
  auto pull_all = [&](Device& device) {
    for (int pages = 0; pages < 2000; ++pages) {
      auto page = device.get("/api/v1/sync/changes?limit=5&since=" + cursor).json();
      if (const auto* rows = page.at("data").as_object().if_contains("todos")) {
        for (const auto& row : rows->as_array()) ++seen[std::string(row.at("id").as_string())];
      }
      cursor = std::string(page.at("meta").at("next_since").as_string());
      if (!page.at("meta").at("has_more").as_bool()) return;
    }
  };
  // The reader walks between the two processes, as a balanced client does.
  Device other(first, "ada@example.test");
  for (int round = 0; running > 0; ++round) pull_all(round % 2 ? other : reader);
  for (auto& t : writers) t.join();
  pull_all(reader);

  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kWriters * kBatches * 3));
  for (const auto& [id, count] : seen) EXPECT_EQ(count, 1) << id;
}

TEST_F(TwoInstances, AMutationSentToBothAtOnceIsAppliedOnce) {
  // A device whose request timed out resends it, and the balancer picks the
  // other process while the first still works on it.
  Device at_first(first, "ada@example.test");
  Device at_second(second, "ada@example.test");
  for (int round = 0; round < 20; ++round) {
    const json::array batch{mutation("twice-" + std::to_string(round), "PUT",
                                     "/todo/todos/" + test_uuid(round),
                                     json::object{{"title", "Once " + std::to_string(round)}})};
    HttpResponse answers[2];
    std::thread a([&] { answers[0] = at_first.batch(batch); });
    std::thread b([&] { answers[1] = at_second.batch(batch); });
    a.join();
    b.join();
    int replayed = 0;
    for (auto& answer : answers) {
      ASSERT_EQ(answer.status, 200u) << answer.body;
      const auto body = answer.json();
      const auto& result = body.at("data").at(0).as_object();
      EXPECT_EQ(result.at("outcome"), "applied") << answer.body;
      if (result.at("replayed").as_bool()) ++replayed;
    }
    EXPECT_EQ(replayed, 1) << "round " << round;
  }
}

// The cookie a visitor gets before signing in is signed by one process and
// read by the other: the balancer may send the sign-in anywhere.
TEST_F(TwoInstances, APreSignInCookieFromOneIsGoodAtTheOther) {
  for (auto [one, other] : {std::pair{&first, &second}, std::pair{&second, &first}}) {
    Browser at_one(one->client());
    ASSERT_EQ(at_one.csrf().status, 204u);
    Browser at_other(other->client());
    at_other.http.cookies() = at_one.http.cookies();
    auto signed_in = at_other.login("ada@example.test", kTestPassword);
    EXPECT_EQ(signed_in.status, 200u) << signed_in.body;
  }
}

// Two changes of the profile at once through both processes: each keeps the
// other's field, neither writes back what it read before the other's change.
TEST_F(TwoInstances, ProfileChangesAtBothAtOnceAreBothKept) {
  Device at_first(first, "ada@example.test");
  Device at_second(second, "ada@example.test");
  for (int round = 0; round < 40; ++round) {
    const auto name = "Ada " + std::to_string(round);
    const std::string theme = round % 2 ? "forest" : "mauve";
    HttpResponse answers[2];
    std::thread a([&] {
      answers[0] = at_first.send("PATCH", "/api/v1/me", json::object{{"name", name}});
    });
    std::thread b([&] {
      answers[1] = at_second.send("PATCH", "/api/v1/me", json::object{{"theme", theme}});
    });
    a.join();
    b.join();
    ASSERT_EQ(answers[0].status, 200u) << answers[0].body;
    ASSERT_EQ(answers[1].status, 200u) << answers[1].body;
    const auto me = at_first.get("/api/v1/me").json().at("data");
    EXPECT_EQ(me.at("name").as_string(), name) << "round " << round;
    EXPECT_EQ(me.at("theme").as_string(), theme) << "round " << round;
  }
}

}  // namespace
}  // namespace qm::test
