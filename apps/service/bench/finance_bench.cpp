// Reading 10,000 bookings as the planner does: 50 pages of 200 through GET
// /finance/transactions, following the cursor, next to the same keyset query
// straight on the service's database. The goal: all pages in under 300 ms,
// the last page no slower than the first.
//
//   service_finance_bench [--db URL] [benchmark flags]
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
#include "base/util/dates.hpp"
#include "support/accounts.hpp"
#include "support/service_process.hpp"

namespace {

namespace json = boost::json;
using Clock = std::chrono::steady_clock;

// At 200 per page, 10,000 bookings make exactly 50 pages, the count that BM_ServicePages checks.
constexpr int kBookings = 10'000;
constexpr int kPage = 200;

// Set from --db in main before any benchmark runs. When empty, the service starts without --db.
std::string db_url;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Built once through fixture() and shared by both benchmarks. It holds one running service, one
// account with its bearer header, and a second connection to the service's database.
struct Fixture {
  // Initialized only when the fixture is first built, which happens inside a benchmark, after main
  // has read --db.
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
    // This header goes with every API request. Cookies are off on the clients, so the token alone
    // identifies the account.
    auth = {
        {"Authorization", "Bearer " + qm::test::token_for(service.client(), "bench@example.test",
                                                          "benchmark password")}};
    auto client = service.client();
    client.use_cookies = false;
    // The account's id, needed to insert rows it owns and to filter the bare query.
    user = std::string(client.get("/api/v1/me", auth).json().at("data").at("id").as_string());
    client.get("/api/v1/finance/settings", auth);
    // The bookings go straight into the tables, as a year of use would
    // leave them: a few a day, several on one day.
    raw = qm::db::open_database(db_url, service.data_dir().string(), {});
    // All 10,000 inserts go in one write transaction.
    raw->write([&](qm::db::Session& s) {
      for (int i = 0; i < kBookings; ++i) {
        // Four bookings per day starting 2020-01-01: booking 9 falls on 2020-01-03, and the last,
        // 9,999, on day 2,499.
        const auto day =
            std::chrono::sys_days{std::chrono::year{2020} / 1 / 1} + std::chrono::days{i / 4};
        const auto date = qm::util::format_date(day);
        // The time of day comes from i % 60 (minutes, zero-padded) and i % 7 (seconds). Booking 12
        // gets 10:12:05.000Z, so the four bookings of one day all differ in created_at.
        const auto created = date + "T10:" + (i % 60 < 10 ? "0" : "") + std::to_string(i % 60) +
                             ":0" + std::to_string(i % 7) + ".000Z";
        s.execute(
            "INSERT INTO finance_transactions (id, user_id, kind, description, amount_cents, "
            "booked_on, category_id, goal_id, is_withdrawal, debt_id, note, recurring_rule_id, "
            "occurrence_date, created_at, updated_at, deleted_at) VALUES (?, ?, 'expense', ?, ?, "
            "?, NULL, NULL, 0, NULL, NULL, NULL, NULL, ?, ?, NULL)",
            {qm::crypto::new_uuid_v7(), user, "Booking " + std::to_string(i),
             static_cast<std::int64_t>(100 + i), date, created, created});
      }
    });
  }
};

// A function-local static, so the service starts on the first call rather than at program start,
// before --db is parsed.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// Processor time of a whole process (every thread), in ms: on a busy machine
// it tells more than the wall clock does.
double process_cpu_ms(int pid) {
  // Sums the first field of each thread's /proc schedstat, the nanoseconds that thread has spent
  // on a processor. Only threads present when the directory is read are counted.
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
  double cpu_ms = 0;
  double total_ms = 0;
  double first_ms = 0;
  double last_ms = 0;
};
// Keyed by benchmark name. Map order puts "bare query" before "service" in the printed table.
std::map<std::string, Figures> figures;

// Turns a run's sums into per-iteration means, keeps them for print_figures and also shows them as
// counters.
void note(benchmark::State& state, const std::string& name, Figures sum) {
  const auto n = static_cast<double>(state.iterations());
  // With no iterations there is nothing to average, so nothing is recorded.
  if (n == 0) return;
  figures[name] = {sum.cpu_ms / n, sum.total_ms / n, sum.first_ms / n, sum.last_ms / n};
  state.counters["service_cpu_ms"] = sum.cpu_ms / n;
  state.counters["first_page_ms"] = sum.first_ms / n;
  state.counters["last_page_ms"] = sum.last_ms / n;
}

// Each iteration reads all pages in order, timing each page, the whole walk, and the service's
// processor time across it.
void BM_ServicePages(benchmark::State& state) {
  auto& f = fixture();
  auto client = f.service.client();
  client.use_cookies = false;
  Figures sum;
  for (auto _ : state) {
    // Empty for the first request, which then carries no cursor parameter.
    std::string cursor;
    int pages = 0;
    int rows = 0;
    const auto cpu_start = process_cpu_ms(f.service.pid());
    const auto start = Clock::now();
    for (;;) {
      const auto page_start = Clock::now();
      auto res = client.get("/api/v1/finance/transactions?limit=200" +
                                (cursor.empty() ? std::string() : "&cursor=" + cursor),
                            f.auth);
      const auto body = json::parse(res.body);
      // The page time covers both the request and parsing its JSON body.
      const auto page_ms = ms_since(page_start);
      if (pages == 0) sum.first_ms += page_ms;
      ++pages;
      rows += static_cast<int>(body.at("data").as_array().size());
      const auto& next = body.at("meta").at("next_cursor");
      // A null next_cursor marks the last page, whose time goes to last_ms. With a single page,
      // the same time would count as both first and last.
      if (next.is_null()) {
        sum.last_ms += page_ms;
        break;
      }
      cursor = next.as_string();
    }
    sum.total_ms += ms_since(start);
    sum.cpu_ms += process_cpu_ms(f.service.pid()) - cpu_start;
    // A walk that does not see exactly 50 pages and 10,000 rows is reported as an error instead of
    // a time.
    if (pages != kBookings / kPage || rows != kBookings) state.SkipWithError("wrong page count");
  }
  note(state, "service", sum);
}
BENCHMARK(BM_ServicePages)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The keyset query alone, on the same rows.
void BM_BareQuery(benchmark::State& state) {
  // Uses the fixture's own connection, so no HTTP, JSON or service code is timed.
  auto& f = fixture();
  Figures sum;
  for (auto _ : state) {
    const auto start = Clock::now();
    // All pages of one iteration are read inside a single read call.
    f.raw->read([&](qm::db::Session& s) {
      std::optional<std::vector<qm::db::Value>> after;
      // Holds the keyset of the last row shown. It is empty before the first page.
      for (int page = 0;; ++page) {
        const auto page_start = Clock::now();
        std::vector<qm::db::Value> params{f.user};
        if (after) params.insert(params.end(), after->begin(), after->end());
        // Asks for kPage + 1 rows, because a 201st row shows that another page follows.
        params.emplace_back(static_cast<std::int64_t>(kPage + 1));
        // The keyset condition selects rows whose (booked_on, created_at, id) lies strictly below
        // the last row's, in the same descending order as ORDER BY. The extra booked_on <= ?
        // bounds the leading column. Its six parameters sit between user_id and the limit.
        auto rows = s.query(
            std::string("SELECT id, kind, description, amount_cents, booked_on, category_id, "
                        "goal_id, is_withdrawal, debt_id, note, recurring_rule_id, "
                        "occurrence_date, created_at, updated_at, deleted_at FROM "
                        "finance_transactions WHERE user_id = ? AND deleted_at IS NULL") +
                (after ? " AND booked_on <= ? AND (booked_on < ? OR (booked_on = ? AND "
                         "(created_at < ? OR (created_at = ? AND id < ?))))"
                       : "") +
                " ORDER BY booked_on DESC, created_at DESC, id DESC LIMIT ?",
            params);
        const auto page_ms = ms_since(page_start);
        if (page == 0) sum.first_ms += page_ms;
        // 200 rows or fewer ends the walk. After 49 full pages, 200 rows remain, so the 50th query
        // returns exactly 200 and is the last.
        if (rows.size() <= static_cast<std::size_t>(kPage)) {
          sum.last_ms += page_ms;
          break;
        }
        // Index 199 is the last row shown on this page. Row 201 is only a marker and is read again
        // on the next page.
        const auto& last = rows[kPage - 1];
        // Columns 4, 12 and 0 are booked_on, created_at and id in the SELECT list. They are
        // ordered to match the placeholders: booked_on three times, created_at twice, id once.
        after = std::vector<qm::db::Value>{last.text(4),  last.text(4),  last.text(4),
                                           last.text(12), last.text(12), last.text(0)};
      }
    });
    // cpu_ms stays 0 here because the query runs in this process, not in the service.
    sum.total_ms += ms_since(start);
  }
  note(state, "bare query", sum);
}
BENCHMARK(BM_BareQuery)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void print_figures() {
  std::printf("\n%-12s %10s %12s %9s %9s   (limit: all 50 pages < 300 ms; last <= first)\n", "",
              "all pages", "service cpu", "first", "last");
  for (const auto& [name, f] : figures) {
    std::printf("%-12s %8.1fms %10.1fms %7.2fms %7.2fms\n", name.c_str(), f.total_ms, f.cpu_ms,
                f.first_ms, f.last_ms);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Initialize first removes the library's own flags from argv, so only this program's arguments
  // remain to check.
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--db" && i + 1 < argc) {
      db_url = argv[++i];
    } else {
      // Any argument other than --db URL stops the program with status 2 before a benchmark runs.
      std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
      return 2;
    }
  }
  qm::crypto::init();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_figures();
  return 0;
}
