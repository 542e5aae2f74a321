// Reading the study library of a well-used desk through GET /study/library
// (40 areas, 2,000 topics, 30,000 to-dos counted per topic, 10,000 past
// sessions and one open), next to a plain select of the same topic rows
// straight on the service's database. The goal: the library in under 25 ms
// on SQLite.
//
//   service_study_bench [--db URL] [benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "base/crypto/crypto.hpp"
#include "base/db/database.hpp"
#include "base/db/migrations.hpp"
#include "base/util/clock.hpp"
#include "support/accounts.hpp"
#include "support/service_process.hpp"

namespace {

namespace json = boost::json;
using Clock = std::chrono::steady_clock;

// Topics are spread round-robin over the 40 areas, 50 per area.
constexpr int kAreas = 40;
constexpr int kTopics = 2'000;
// Spread round-robin over the 2,000 topics, 15 to-dos each. Every third one (i % 3 == 0) is done,
// 10,000 in all.
constexpr int kTasks = 30'000;
// Also round-robin, five sessions per topic. Only the last session stays open.
constexpr int kSessions = 10'000;

// Set from --db in main. It is read when fixture() first starts the service.
std::string db_url;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Built once on first use and shared by both benchmarks. It holds the running service, one account
// with its bearer header, and a second connection to the service's database, used for filling and
// for the plain select.
struct Fixture {
  qm::test::ServiceProcess service{
      db_url.empty() ? std::vector<std::string>{"--rate-limit-factor", "1000"}
                     : std::vector<std::string>{"--rate-limit-factor", "1000", "--db", db_url}};
  std::map<std::string, std::string> auth;
  std::string user;
  std::unique_ptr<qm::db::Database> raw;

  Fixture() {
    qm::test::Browser b(service.client());
    if (b.register_account("bench@example.test", "benchmark password").status != 201) {
      throw std::runtime_error("registration failed");
    }
    auth = {
        {"Authorization", "Bearer " + qm::test::token_for(service.client(), "bench@example.test",
                                                          "benchmark password")}};
    // Cookies are off, so the bearer header alone identifies the account.
    auto client = service.client();
    client.use_cookies = false;
    user = std::string(client.get("/api/v1/me", auth).json().at("data").at("id").as_string());
    // The desk goes straight into the tables, as years of use would leave it.
    raw = qm::db::open_database(db_url, service.data_dir().string(), {});
    // One timestamp fills every row's time columns.
    const auto stamp = qm::util::format_utc(qm::util::now());
    std::vector<std::string> areas, topics;
    // The whole desk goes in one write transaction. Area and topic ids are kept so that later rows
    // can point at them.
    raw->write([&](qm::db::Session& s) {
      for (int i = 0; i < kAreas; ++i) {
        areas.push_back(qm::crypto::new_uuid_v7());
        s.execute(
            "INSERT INTO study_areas (id, user_id, name, icon, sort_order, created_at, "
            "updated_at) VALUES (?, ?, ?, 'book', ?, ?, ?)",
            {areas.back(), user, "Area " + std::to_string(i), std::int64_t{i}, stamp, stamp});
      }
      // Topic i belongs to area i % 40, with sort_order i and total_seconds i × 60. For example,
      // topic 85 sits in area 5 with 5,100 seconds.
      for (int i = 0; i < kTopics; ++i) {
        topics.push_back(qm::crypto::new_uuid_v7());
        s.execute(
            "INSERT INTO study_topics (id, user_id, area_id, name, status, sort_order, "
            "total_seconds, last_worked_at, goal, known, unclear, next_time, created_at, "
            "updated_at) VALUES (?, ?, ?, ?, 'exploring', ?, ?, ?, 'A goal', '', '', '', ?, ?)",
            {topics.back(), user, areas[static_cast<std::size_t>(i % kAreas)],
             "Topic " + std::to_string(i), std::int64_t{i}, std::int64_t{i * 60}, stamp, stamp,
             stamp});
      }
      // To-do i belongs to topic i % 2,000, so to-dos 7, 2,007 and 4,007 all share topic 7.
      for (int i = 0; i < kTasks; ++i) {
        s.execute(
            "INSERT INTO study_tasks (id, user_id, topic_id, title, done, done_at, sort_order, "
            "created_at, updated_at) VALUES (?, ?, ?, ?, ?, NULL, ?, ?, ?)",
            {qm::crypto::new_uuid_v7(), user, topics[static_cast<std::size_t>(i % kTopics)],
             "To-do " + std::to_string(i), std::int64_t{i % 3 == 0 ? 1 : 0}, std::int64_t{i}, stamp,
             stamp});
      }
      for (int i = 0; i < kSessions; ++i) {
        // Only session 9,999 is open. It belongs to topic 9,999 % 2,000 = 1,999.
        const bool open = i == kSessions - 1;
        // The open session is "running", with running_since set, no ended_at or duration, and
        // counted 0. Every other session has ended after 1,500 seconds and is counted.
        s.execute(
            "INSERT INTO study_sessions (id, user_id, topic_id, goal, state, plan_intervals, "
            "plan_focus_seconds, plan_break_seconds, started_at, elapsed_seconds, running_since, "
            "paused_at, last_command_at, ended_at, duration_seconds, counted, created_at, "
            "updated_at) VALUES (?, ?, ?, '', ?, 4, 1500, 300, ?, 1500, ?, NULL, ?, ?, ?, ?, ?, "
            "?)",
            {qm::crypto::new_uuid_v7(), user, topics[static_cast<std::size_t>(i % kTopics)],
             std::string(open ? "running" : "ended"), stamp,
             open ? qm::db::Value(stamp) : qm::db::Value(nullptr), stamp,
             open ? qm::db::Value(nullptr) : qm::db::Value(stamp),
             open ? qm::db::Value(nullptr) : qm::db::Value(std::int64_t{1500}),
             std::int64_t{open ? 0 : 1}, stamp, stamp});
      }
    });
  }
};

// A function-local static, so the service starts inside the first benchmark, after main has parsed
// --db.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// Processor time of a whole process (every thread), in ms: on a busy machine
// it tells more than the wall clock does.
double process_cpu_ms(int pid) {
  // Sums the first field of each thread's /proc schedstat, the nanoseconds on a processor. Only
  // threads present when the directory is read are counted.
  double ns = 0;
  const auto tasks = std::filesystem::path("/proc") / std::to_string(pid) / "task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream stat(task.path() / "schedstat");
    double on_cpu = 0;
    if (stat >> on_cpu) ns += on_cpu;
  }
  return ns / 1e6;
}

struct Figures {
  double wall_ms = 0;
  double cpu_ms = 0;
};
// Per-iteration means kept for print_figures. Keyed by name, so "library" prints before "plain
// select".
std::map<std::string, Figures> figures;

// Times one GET of the library per iteration, both wall clock and the service's processor time,
// and checks what came back.
void BM_Library(benchmark::State& state) {
  auto& f = fixture();
  auto client = f.service.client();
  client.use_cookies = false;
  Figures sum;
  for (auto _ : state) {
    const auto cpu_start = process_cpu_ms(f.service.pid());
    const auto start = Clock::now();
    auto res = client.get("/api/v1/study/library", f.auth);
    // Parsing the body falls inside the wall time, which stops right after it.
    const auto body = json::parse(res.body);
    sum.wall_ms += ms_since(start);
    sum.cpu_ms += process_cpu_ms(f.service.pid()) - cpu_start;
    const auto& library = body.at("data");
    // The library must list all 2,000 topics and carry the open session. Otherwise the run is
    // marked as an error.
    if (library.at("topics").as_array().size() != kTopics || library.at("open_session").is_null()) {
      state.SkipWithError("wrong library");
    }
  }
  // Sums become means over the iterations. With none, nothing is recorded.
  const auto n = static_cast<double>(state.iterations());
  if (n == 0) return;
  figures["library"] = {sum.wall_ms / n, sum.cpu_ms / n};
  state.counters["service_cpu_ms"] = sum.cpu_ms / n;
}
BENCHMARK(BM_Library)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same topic rows, read plainly: no counts, no JSON.
void BM_PlainTopics(benchmark::State& state) {
  auto& f = fixture();
  Figures sum;
  for (auto _ : state) {
    const auto start = Clock::now();
    std::size_t rows = 0;
    // Reads through the fixture's own connection, so only the query and fetching its rows are
    // timed, with no request, counts or JSON.
    f.raw->read([&](qm::db::Session& s) {
      rows = s.query(
                  "SELECT id, area_id, name, status, sort_order, total_seconds, "
                  "last_worked_at, created_at, updated_at FROM study_topics WHERE user_id = ? "
                  "AND deleted_at IS NULL ORDER BY sort_order",
                  {f.user})
                 .size();
    });
    sum.wall_ms += ms_since(start);
    // Any row count other than 2,000 marks the run as an error.
    if (rows != kTopics) state.SkipWithError("wrong row count");
  }
  const auto n = static_cast<double>(state.iterations());
  if (n == 0) return;
  // The plain select has no service processor time, so 0 fills that column.
  figures["plain select"] = {sum.wall_ms / n, 0};
}
BENCHMARK(BM_PlainTopics)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void print_figures() {
  std::printf("\n%-13s %9s %12s   (limit: the library < 25 ms on SQLite)\n", "", "wall",
              "service cpu");
  for (const auto& [name, f] : figures) {
    std::printf("%-13s %7.2fms %10.2fms\n", name.c_str(), f.wall_ms, f.cpu_ms);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Initialize removes the library's own flags, leaving only --db URL for the loop below.
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--db" && i + 1 < argc) {
      db_url = argv[++i];
    } else {
      std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
      // Any other argument stops the program with status 2 before anything runs.
      return 2;
    }
  }
  qm::crypto::init();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_figures();
  return 0;
}
