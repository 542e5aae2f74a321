// Batches of 100 to-do writes through POST /sync/mutations, next to the same
// rows inserted straight into SQLite, one transaction per 100, with the same
// schema and indexes: the storage's own limit. Also the time to pull 10,000
// changed rows through /sync/changes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>

#include "base/crypto/crypto.hpp"
#include "base/db/database.hpp"
#include "support/accounts.hpp"
#include "support/service_process.hpp"

namespace {

namespace json = boost::json;
using qm::test::HttpClient;
using qm::test::test_uuid;

struct Fixture {
  qm::test::ServiceProcess service{{"--rate-limit-factor", "1000"}};
  int accounts = 0;

  // A new account, signed in as the desktop program is: its bearer header.
  std::map<std::string, std::string> new_account() {
    const auto email = "bench" + std::to_string(++accounts) + "@example.test";
    qm::test::Browser b(service.client());
    auto created = b.register_account(email, "benchmark password");
    if (created.status != 201) throw std::runtime_error("registration failed: " + created.body);
    return {{"Authorization",
             "Bearer " + qm::test::token_for(service.client(), email, "benchmark password")},
            {"Content-Type", "application/json"}};
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

std::atomic<long> next_row{0};

std::string batch_body(long first) {
  json::array mutations;
  for (long i = first; i < first + 100; ++i) {
    mutations.push_back(
        {{"mutation_id", "bench-" + std::to_string(i)},
         {"method", "PUT"},
         {"path", "/todo/todos/" + test_uuid(i)},
         {"body", {{"title", "Row " + std::to_string(i)}, {"due_date", "2026-12-20"}}},
         {"client_time", "2026-12-13T10:00:00.000Z"}});
  }
  return json::serialize(json::object{{"mutations", mutations}});
}

// Every write of the to-do board answers the whole board, so a batch costs
// more as the board grows: the argument is the board size at which the
// benchmark moves on to a fresh account.
void BM_ServiceBatchOf100(benchmark::State& state) {
  auto& f = fixture();
  auto client = f.service.client();
  client.use_cookies = false;
  const long board_cap = state.range(0);
  auto auth = f.new_account();
  long on_board = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (on_board >= board_cap) {
      auth = f.new_account();
      on_board = 0;
    }
    const auto body = batch_body(next_row.fetch_add(100));
    state.ResumeTiming();
    auto res = client.request("POST", "/api/v1/sync/mutations", body, auth);
    if (res.status != 200) state.SkipWithError("batch refused");
    on_board += 100;
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ServiceBatchOf100)
    ->Arg(100)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

void BM_StorageLimitOf100(benchmark::State& state) {
  qm::crypto::init();
  const auto dir = std::filesystem::temp_directory_path() / "qm-bench-storage";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto db = qm::db::open_database("", dir.string());
  db->write([](qm::db::Session& s) {
    s.execute(
        "INSERT INTO users (id, email, email_normalized, password_hash, created_at, updated_at) "
        "VALUES ('u', 'u@x', 'u@x', 'x', 'now', 'now')",
        {});
  });
  long row = 0;
  for (auto _ : state) {
    db->write([&](qm::db::Session& s) {
      for (int i = 0; i < 100; ++i, ++row) {
        s.execute(
            "INSERT INTO todos (id, user_id, list_id, kind, title, note, priority, due_date, "
            "due_time, remind_before, focus_date, position, completed_at, created_at, updated_at) "
            "VALUES (?, 'u', 'l', 'todo', ?, NULL, 'normal', '2026-12-20', NULL, NULL, NULL, ?, "
            "NULL, '2026-12-13T10:00:00.000Z', '2026-12-13T10:00:00.000Z')",
            {test_uuid(row), "Row " + std::to_string(row), std::int64_t{row}});
      }
    });
  }
  state.SetItemsProcessed(state.iterations() * 100);
  db.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StorageLimitOf100)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Pulls 10,000 changed rows through /sync/changes. The rows are written
// straight into the service's database (with their change stamps), since
// only the pull is measured here.
void BM_PullTenThousandChanges(benchmark::State& state) {
  auto& f = fixture();
  auto auth = f.new_account();
  auto client = f.service.client();
  client.use_cookies = false;
  const auto me = client.get("/api/v1/me", auth).json();
  const std::string user(me.at("data").at("id").as_string());
  {
    auto db = qm::db::open_database("", f.service.data_dir().string());
    for (int batch = 0; batch < 100; ++batch) {
      db->write([&](qm::db::Session& s) {
        s.execute("UPDATE sync_clock SET last_stamp = ?",
                  {"2026-12-13T10:00:00." + std::to_string(100 + batch) + "Z"});
        for (int i = 0; i < 100; ++i) {
          const long row = 1000000 + batch * 100 + i;
          s.execute(
              "INSERT INTO todos (id, user_id, list_id, kind, title, priority, due_date, "
              "position, created_at, updated_at) VALUES (?, ?, 'l', 'todo', ?, 'normal', "
              "'2026-12-20', ?, ?, ?)",
              {test_uuid(row), user, "Row " + std::to_string(row), std::int64_t{row},
               "2026-12-13T10:00:00." + std::to_string(100 + batch) + "Z",
               "2026-12-13T10:00:00." + std::to_string(100 + batch) + "Z"});
        }
      });
    }
  }
  long rows = 0;
  for (auto _ : state) {
    std::string cursor = "2000-01-01T00:00:00.000Z";
    rows = 0;
    for (;;) {
      auto page = client.get("/api/v1/sync/changes?since=" + cursor, auth).json();
      if (const auto* todos = page.at("data").as_object().if_contains("todos")) {
        rows += static_cast<long>(todos->as_array().size());
      }
      cursor = std::string(page.at("meta").at("next_since").as_string());
      if (!page.at("meta").at("has_more").as_bool()) break;
    }
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PullTenThousandChanges)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
