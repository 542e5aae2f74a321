// Batches of 100 to-do writes through POST /sync/mutations on a board of 100
// and of 500 to-dos, next to the same rows written straight into the same
// database in one transaction: the storage's own limit. Also the time to pull
// 10,000 changed rows through /sync/changes.
//
//   service_sync_bench [--db URL] [--service BINARY] [benchmark flags]
//
// Without --db the service runs on its embedded SQLite file; with it, the
// service and the storage limit both use that database. --service runs
// another build of the service (an older one, to compare).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "base/crypto/crypto.hpp"
#include "base/db/database.hpp"
#include "base/db/migrations.hpp"
#include "support/accounts.hpp"
#include "support/service_process.hpp"

namespace {

namespace json = boost::json;
using qm::test::HttpClient;
using qm::test::test_uuid;

std::string db_url;          // --db; empty: the service's own SQLite file
std::string service_binary;  // --service; empty: the one built with this

std::vector<std::string> service_args() {
  std::vector<std::string> args{"--rate-limit-factor", "1000"};
  if (!db_url.empty()) args.insert(args.end(), {"--db", db_url});
  return args;
}

struct Fixture {
  qm::test::ServiceProcess service{service_args(), {}, service_binary};
  int accounts = 0;
  std::unique_ptr<qm::db::Database> raw;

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

  // The service's database, opened a second time for writing around it.
  qm::db::Database& storage() {
    if (!raw) raw = qm::db::open_database(db_url, service.data_dir().string(), {});
    return *raw;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

std::atomic<long> next_mutation{0};
std::atomic<long> next_board{0};

std::string todo_title(long row, long generation) {
  return "Row " + std::to_string(row) + " #" + std::to_string(generation);
}

json::object put_todo(long row, long generation) {
  return {{"mutation_id", "bench-" + std::to_string(next_mutation.fetch_add(1))},
          {"method", "PUT"},
          {"path", "/todo/todos/" + test_uuid(row)},
          {"body", {{"title", todo_title(row, generation)}, {"due_date", "2026-12-20"}}},
          {"client_time", "2026-12-13T10:00:00.000Z"}};
}

std::string batch_body(const json::array& mutations, bool compact) {
  json::object body{{"mutations", mutations}};
  if (compact) body["answer"] = "compact";
  return json::serialize(body);
}

// An account whose board holds `size` to-dos with the ids first .. first+size-1.
struct Board {
  std::map<std::string, std::string> auth;
  std::string user;
  long first = 0;
  long size = 0;
};

Board new_board(Fixture& f, long size) {
  Board b{f.new_account(), {}, next_board.fetch_add(1) * 100000, size};
  auto client = f.service.client();
  client.use_cookies = false;
  b.user = std::string(client.get("/api/v1/me", b.auth).json().at("data").at("id").as_string());
  for (long at = 0; at < size; at += 100) {
    json::array mutations;
    for (long i = at; i < std::min(size, at + 100); ++i)
      mutations.push_back(put_todo(b.first + i, 0));
    auto res =
        client.request("POST", "/api/v1/sync/mutations", batch_body(mutations, true), b.auth);
    if (res.status != 200) throw std::runtime_error("filling the board failed: " + res.body);
  }
  return b;
}

// Processor time of a whole process (every thread), in ms: on a busy machine
// it tells more than the wall clock does.
double process_cpu_ms(int pid) {
  double ns = 0;
  const auto tasks = std::filesystem::path("/proc") / std::to_string(pid) / "task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream stat(task.path() / "schedstat");
    double on_cpu = 0;
    if (stat >> on_cpu) ns += on_cpu;
  }
  return ns / 1e6;
}

double own_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Per batch of each benchmark, for the ratios printed at the end: the mean
// wall time and the processor time of whoever did the writing.
struct Spent {
  double wall_ms = 0;
  double cpu_ms = 0;
};
std::map<std::string, Spent> spent;

void note_spent(benchmark::State& state, const std::string& name, double wall_ms, double cpu_ms) {
  if (state.iterations() == 0) return;
  const auto n = static_cast<double>(state.iterations());
  spent[name] = {wall_ms / n, cpu_ms / n};
  state.counters["writer_cpu_ms"] = cpu_ms / n;
}

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Times one batch per round through POST /sync/mutations, with the service's
// processor time; `prepare` builds the round's body outside the timing.
void time_batches(benchmark::State& state, const std::string& name, const Board& board,
                  const std::function<std::string()>& prepare) {
  auto& f = fixture();
  auto client = f.service.client();
  client.use_cookies = false;
  double wall = 0, cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto body = prepare();
    const auto cpu_start = process_cpu_ms(f.service.pid());
    state.ResumeTiming();
    const auto start = Clock::now();
    auto res = client.request("POST", "/api/v1/sync/mutations", body, board.auth);
    wall += ms_since(start);
    state.PauseTiming();
    cpu += process_cpu_ms(f.service.pid()) - cpu_start;
    state.ResumeTiming();
    if (res.status != 200 || res.body.find("\"rejected\"") != std::string::npos) {
      state.SkipWithError("batch refused");
    }
  }
  state.SetItemsProcessed(state.iterations() * 100);
  note_spent(state, name + "/" + std::to_string(board.size), wall, cpu);
}

// Times one transaction per round straight into the service's database, with
// this process's processor time; `prepare` runs outside the timing.
void time_storage(benchmark::State& state, const std::string& name, const Board& board,
                  const std::function<void()>& prepare,
                  const std::function<void(qm::db::Session&)>& write) {
  auto& db = fixture().storage();
  double wall = 0, cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    const auto start = Clock::now();
    const auto cpu_start = own_cpu_ms();
    db.write(write);
    wall += ms_since(start);
    cpu += own_cpu_ms() - cpu_start;
  }
  state.SetItemsProcessed(state.iterations() * 100);
  note_spent(state, name + "/" + std::to_string(board.size), wall, cpu);
}

// 100 to-dos of a board of range(0) changed in one batch; range(1) asks for
// compact answers. Every write of the board answers the whole board in full.
void BM_BatchUpdate(benchmark::State& state) {
  const bool compact = state.range(1) != 0;
  const auto board = new_board(fixture(), state.range(0));
  long generation = 0, at = 0;
  time_batches(state, compact ? "update compact" : "update full", board, [&] {
    json::array mutations;
    ++generation;
    for (int i = 0; i < 100; ++i, at = (at + 1) % board.size) {
      mutations.push_back(put_todo(board.first + at, generation));
    }
    return batch_body(mutations, compact);
  });
}
BENCHMARK(BM_BatchUpdate)
    ->ArgNames({"board", "compact"})
    ->Args({100, 1})
    ->Args({500, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();
// The whole board in every answer: slow enough that a few rounds tell.
BENCHMARK(BM_BatchUpdate)
    ->ArgNames({"board", "compact"})
    ->Args({100, 0})
    ->Args({500, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// The same: 100 of the board's rows changed in one transaction, straight
// into the service's database.
void BM_StorageUpdate(benchmark::State& state) {
  const auto board = new_board(fixture(), state.range(0));
  long generation = 0, at = 0;
  time_storage(
      state, "update storage", board, [&] { ++generation; },
      [&](qm::db::Session& s) {
        for (int i = 0; i < 100; ++i, at = (at + 1) % board.size) {
          const long row = board.first + at;
          s.execute(
              "UPDATE todos SET title = ?, due_date = ?, updated_at = ? WHERE user_id = ? AND id "
              "= ?",
              {todo_title(row, generation), "2026-12-20", "2026-12-13T10:00:00.000Z", board.user,
               test_uuid(row)});
        }
      });
}
BENCHMARK(BM_StorageUpdate)
    ->ArgName("board")
    ->Arg(100)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

// The ids of the 100 to-dos the create benchmarks add to a board, taken away
// again before each round.
long fresh_rows(const Board& board) {
  return board.first + 50000;
}

void remove_fresh_rows(const Board& board) {
  fixture().storage().write([&](qm::db::Session& s) {
    for (long row = fresh_rows(board); row < fresh_rows(board) + 100; ++row) {
      s.execute("DELETE FROM todos WHERE user_id = ? AND id = ?", {board.user, test_uuid(row)});
    }
  });
}

// 100 new to-dos added in one batch (compact answers) to a board of range(0).
void BM_BatchCreate(benchmark::State& state) {
  const auto board = new_board(fixture(), state.range(0));
  time_batches(state, "create compact", board, [&] {
    remove_fresh_rows(board);
    json::array mutations;
    for (long i = 0; i < 100; ++i) mutations.push_back(put_todo(fresh_rows(board) + i, 0));
    return batch_body(mutations, true);
  });
}
BENCHMARK(BM_BatchCreate)
    ->ArgName("board")
    ->Arg(100)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

void BM_StorageCreate(benchmark::State& state) {
  auto& f = fixture();
  const auto board = new_board(f, state.range(0));
  const auto list = f.storage().read_value<std::string>([&](qm::db::Session& s) {
    return s.query_one("SELECT list_id FROM todos WHERE user_id = ?", {board.user})->text(0);
  });
  time_storage(
      state, "create storage", board, [&] { remove_fresh_rows(board); },
      [&](qm::db::Session& s) {
        for (long row = fresh_rows(board); row < fresh_rows(board) + 100; ++row) {
          s.execute(
              "INSERT INTO todos (id, user_id, list_id, kind, title, note, priority, due_date, "
              "due_time, remind_before, focus_date, position, completed_at, created_at, "
              "updated_at) VALUES (?, ?, ?, 'todo', ?, NULL, 'normal', '2026-12-20', NULL, NULL, "
              "NULL, ?, NULL, '2026-12-13T10:00:00.000Z', '2026-12-13T10:00:00.000Z')",
              {test_uuid(row), board.user, list, todo_title(row, 0), std::int64_t{row}});
        }
      });
}
BENCHMARK(BM_StorageCreate)
    ->ArgName("board")
    ->Arg(100)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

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
    auto& db = f.storage();
    for (int batch = 0; batch < 100; ++batch) {
      db.write([&](qm::db::Session& s) {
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

void print_ratios() {
  std::printf(
      "\nBatch of 100 against the storage limit (1.0 = as fast as the bare writes), by wall "
      "time and by the writer's processor time:\n");
  for (const auto* kind : {"update", "create"}) {
    for (const auto* board : {"100", "500"}) {
      const auto limit = spent.find(std::string(kind) + " storage/" + board);
      if (limit == spent.end()) continue;
      for (const auto* answer : {"compact", "full"}) {
        const auto batch = spent.find(std::string(kind) + " " + answer + "/" + board);
        if (batch == spent.end()) continue;
        const auto& b = batch->second;
        const auto& l = limit->second;
        std::printf(
            "  %s, %s answers, board of %s: wall %.3fx (%.2f ms against %.2f ms), processor "
            "%.3fx (%.2f ms against %.2f ms)\n",
            kind, answer, board, l.wall_ms / b.wall_ms, b.wall_ms, l.wall_ms, l.cpu_ms / b.cpu_ms,
            b.cpu_ms, l.cpu_ms);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--db" && i + 1 < argc) {
      db_url = argv[++i];
    } else if (arg.rfind("--db=", 0) == 0) {
      db_url = arg.substr(5);
    } else if (arg == "--service" && i + 1 < argc) {
      service_binary = argv[++i];
    } else {
      std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
      return 2;
    }
  }
  qm::crypto::init();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_ratios();
  return 0;
}
