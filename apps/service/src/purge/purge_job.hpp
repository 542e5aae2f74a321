#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/db/database.hpp"

namespace qm::purge {

// One kind of row that has outlived its use. `condition` selects the rows to
// drop from `table` and may use "?" placeholders filled by `params`, which is
// asked afresh on every run (cut-off times move with the clock). `key` names
// the table's primary key columns ("user_id, id"), by which a batch is picked.
struct Sweep {
  std::string name;
  std::string table;
  std::string key;
  std::string condition;
  std::function<std::vector<db::Value>()> params;
};

struct PurgeOptions {
  std::chrono::milliseconds first_run{std::chrono::minutes(1)};
  std::chrono::milliseconds interval{std::chrono::minutes(15)};
  std::size_t batch_rows = 500;
  // Room for other writers between two batches.
  std::chrono::milliseconds pause{20};
};

// Deletes what the sweeps name on a timer of its own, a small batch per write
// transaction, so the single writer is never held for long. Where several
// processes share one database, one of them at a time runs a pass.
class PurgeJob {
 public:
  PurgeJob(db::Database& db, std::vector<Sweep> sweeps, PurgeOptions options = {});
  ~PurgeJob();
  PurgeJob(const PurgeJob&) = delete;
  PurgeJob& operator=(const PurgeJob&) = delete;

  // Starts the timer thread; without it the job only runs through run_once.
  void start();
  // One full pass over every sweep; answers the rows dropped per sweep name
  // (nothing when another process is running its pass).
  std::map<std::string, std::int64_t> run_once();

 private:
  bool wait_for(std::chrono::milliseconds d);

  db::Database& db_;
  std::vector<Sweep> sweeps_;
  PurgeOptions options_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace qm::purge
