// A big account's data export and deletion next to another person's work.
// An account with 200,000 rows across the tools asks for its archive; while
// the worker builds it, a second account saves to-dos, and the p99 of those
// saves is set beside the p99 of the same saves with nothing else going on
// (goal: under 100 ms). Then the big account is deleted; that request holds
// the writer for the whole deletion (goal: under 2 s).
//
//   service_account_bench [--db URL] [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "base/crypto/crypto.hpp"
#include "base/db/database.hpp"
#include "base/util/clock.hpp"
#include "support/accounts.hpp"
#include "support/every_table.hpp"
#include "support/service_process.hpp"

namespace {

namespace json = boost::json;
using Clock = std::chrono::steady_clock;

// fill splits these rows evenly across four tables, so each table gets 50,000.
constexpr int kRows = 200'000;
// Number of saves timed with nothing else running; with 200 samples the p99 is the sample at
// sorted index 198.
constexpr int kSaves = 200;

// Set by main from --db. When empty, the service starts without a --db argument.
std::string db_url;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes the vector by value, so sorting leaves the caller's samples untouched. An empty set
// reports 0.
double p99(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // The index is size × 0.99, truncated and capped at the last element: 200 samples pick index
  // 198, 50 pick index 49 (the maximum), and 1 picks index 0.
  return v[std::min(v.size() - 1, static_cast<std::size_t>(static_cast<double>(v.size()) * 0.99))];
}

// Processor time of a whole process (every thread), in ms: on a busy machine
// it tells more than the wall clock does.
double process_cpu_ms(int pid) {
  // Sums the first field of each thread's /proc schedstat, which is the nanoseconds that thread
  // has spent on a processor. Only threads present when the directory is read are summed.
  double ns = 0;
  const auto tasks = std::filesystem::path("/proc") / std::to_string(pid) / "task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream stat(task.path() / "schedstat");
    double on_cpu = 0;
    if (stat >> on_cpu) ns += on_cpu;
  }
  return ns / 1e6;
}

// Written once by the benchmark body and read by print_figures after all benchmarks have finished,
// which is why it lives at namespace scope.
struct Figures {
  double quiet_p99 = 0;
  double building_p99 = 0;
  int saves_during_build = 0;
  double build_s = 0;
  std::int64_t archive_bytes = 0;
  double delete_ms = 0;
  double delete_cpu_ms = 0;
};
Figures figures;

// The rows go straight into the tables, as years of use would leave them.
void fill(qm::db::Database& db, const std::string& user) {
  // One timestamp serves as created_at and updated_at for every row.
  const auto now = qm::util::format_utc(qm::util::now());
  // All 200,000 inserts run inside one write call, as a single transaction.
  db.write([&](qm::db::Session& s) {
    for (int i = 0; i < kRows; ++i) {
      const auto id = qm::crypto::new_uuid_v7();
      const auto n = std::to_string(i);
      // Rows rotate through the four tables by i % 4: row 6 goes to finance_transactions and row 7
      // to pocket_items.
      switch (i % 4) {
        case 0:
          s.execute(
              "INSERT INTO todos (id, user_id, list_id, kind, title, priority, position, "
              "created_at, updated_at) VALUES (?, ?, 'list', 'todo', ?, 'normal', ?, ?, ?)",
              {id, user, "To-do " + n, static_cast<std::int64_t>(i), now, now});
          break;
        case 1:
          s.execute(
              "INSERT INTO habit_entries (id, user_id, habit_id, period_type, period_start, "
              "value, created_at, updated_at) VALUES (?, ?, 'habit', 'day', ?, 1, ?, ?)",
              {id, user, n, now, now});
          break;
        case 2:
          s.execute(
              "INSERT INTO finance_transactions (id, user_id, kind, description, amount_cents, "
              "booked_on, is_withdrawal, created_at, updated_at) VALUES (?, ?, 'expense', ?, ?, "
              "'2026-01-01', 0, ?, ?)",
              {id, user, "Booking " + n, static_cast<std::int64_t>(i), now, now});
          break;
        default:
          s.execute(
              "INSERT INTO pocket_items (id, user_id, text, created_at, updated_at) VALUES (?, ?, "
              "?, ?, ?)",
              {id, user, "A thought " + n, now, now});
      }
    }
  });
}

// Saves a to-do title for each id test_uuid(from) through test_uuid(from + count - 1) and returns
// each request's time in ms.
std::vector<double> saves(qm::test::BearerDevice& device, int from, int count,
                          const std::function<bool()>& go_on) {
  std::vector<double> out;
  // go_on is checked before every save, so the caller can stop the run early. The returned vector
  // may then hold fewer than count times.
  for (int i = from; i < from + count && go_on(); ++i) {
    const auto start = Clock::now();
    const auto res = device.send("PUT", "/api/v1/todo/todos/" + qm::test::test_uuid(i),
                                 json::object{{"title", "Water the plants"}});
    out.push_back(ms_since(start));
    // Any status other than 200 aborts the whole run, with the response body in the message.
    if (res.status != 200) throw std::runtime_error("to-do save failed: " + res.body);
  }
  return out;
}

void BM_ExportAndDeleteBeside(benchmark::State& state) {
  // Iterations(1) makes this body run once, so every figure comes from that single pass.
  for (auto _ : state) {
    // --db URL is passed to the service only when main received one.
    qm::test::ServiceProcess service(
        db_url.empty() ? std::vector<std::string>{"--rate-limit-factor", "1000"}
                       : std::vector<std::string>{"--rate-limit-factor", "1000", "--db", db_url});
    qm::test::Browser big(service.client());
    qm::test::Browser other(service.client());
    if (big.register_account("big@example.test").status != 201 ||
        other.register_account("other@example.test").status != 201) {
      throw std::runtime_error("registration failed");
    }
    const auto user = qm::test::account_id(big.http);
    // A second connection to the service's own database, used to insert the rows without going
    // through the API.
    auto db = qm::test::open_service_database(service);
    fill(*db, user);
    qm::test::BearerDevice device(service, "other@example.test");

    // Baseline: 200 saves with ids 1 through 200, made before any export exists.
    figures.quiet_p99 = p99(saves(device, 1, kSaves, [] { return true; }));

    // Requests the archive. The response carries the job id that the poller follows.
    const auto requested = big.write("POST", "/api/v1/me/exports");
    const std::string id(requested.json().at("data").at("id").as_string());
    const auto build_start = Clock::now();
    bool ready = false;
    // Polls the job every 100 ms until its status leaves "pending" or 600,000 ms have passed. When
    // the status changes it sets ready, which also ends the save loop below.
    std::thread poll([&] {
      while (!ready && ms_since(build_start) < 600'000) {
        const auto job = big.get("/api/v1/me/exports/" + id).json().at("data");
        if (job.at("status").as_string() != "pending") {
          // A size that is not a 64-bit integer is recorded as 0 bytes.
          figures.archive_bytes =
              job.at("size_bytes").is_int64() ? job.at("size_bytes").as_int64() : 0;
          ready = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
    std::vector<double> during;
    // Saves run in rounds of 50, with ids starting at 10,000 + round × 50 (round 2 uses 10,100 to
    // 10,149), so they never reuse the quiet run's ids. Each round stops early once ready is set.
    for (int round = 0; !ready; ++round) {
      auto some = saves(device, 10'000 + round * 50, 50, [&] { return !ready; });
      during.insert(during.end(), some.begin(), some.end());
    }
    // Joined before archive_bytes is read, since the poll thread writes it.
    poll.join();
    figures.build_s = ms_since(build_start) / 1000;
    figures.building_p99 = p99(during);
    figures.saves_during_build = static_cast<int>(during.size());

    // The service's processor time just before the delete. The difference afterwards is what the
    // deletion cost across all of its threads.
    const auto cpu_start = process_cpu_ms(service.pid());
    const auto delete_start = Clock::now();
    const auto gone =
        big.write("DELETE", "/api/v1/me",
                  json::object{{"password", qm::test::kTestPassword}, {"confirmation", "DELETE"}});
    figures.delete_ms = ms_since(delete_start);
    figures.delete_cpu_ms = process_cpu_ms(service.pid()) - cpu_start;
    // 204 is the only status accepted as success.
    if (gone.status != 204) throw std::runtime_error("deletion failed: " + gone.body);
  }
  // Only three figures become benchmark counters; the rest appear only in print_figures' report.
  state.counters["quiet_p99_ms"] = figures.quiet_p99;
  state.counters["building_p99_ms"] = figures.building_p99;
  state.counters["delete_ms"] = figures.delete_ms;
}
BENCHMARK(BM_ExportAndDeleteBeside)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void print_figures() {
  std::printf(
      "\n200,000 rows: archive %.1f MB built in %.1f s\n"
      "other account's to-do saves, p99: %.1f ms quiet, %.1f ms during the build (%d saves; "
      "limit 100 ms)\n"
      "deleting the big account: %.0f ms, %.0f ms of the service's processor time (limit 2000 "
      "ms)\n",
      static_cast<double>(figures.archive_bytes) / 1e6, figures.build_s, figures.quiet_p99,
      figures.building_p99, figures.saves_during_build, figures.delete_ms, figures.delete_cpu_ms);
}

}  // namespace

// --db and its value are removed before the benchmark library sees the arguments. Everything else,
// including argv[0], is passed on.
int main(int argc, char** argv) {
  // --db URL runs the service on that database (PostgreSQL) instead of SQLite.
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--db" && i + 1 < argc) {
      db_url = argv[++i];
      continue;
    }
    rest.push_back(argv[i]);
  }
  int count = static_cast<int>(rest.size());
  qm::crypto::init();
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Runs after all benchmarks, printing the figures filled during the run.
  print_figures();
  return 0;
}
