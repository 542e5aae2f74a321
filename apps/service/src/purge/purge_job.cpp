/*
 * Runs the sweeps on a thread of its own. start launches a loop that waits first_run, then runs
 * run_once every interval until the destructor sets stopping_. run_once takes a database-wide job
 * lock, then deletes each sweep's rows in batches of batch_rows, one write per batch, with a pause
 * between batches. wait_for paces the loop and lets shutdown cut a wait or a pass short.
 */
#include "purge/purge_job.hpp"

#include "base/log/log.hpp"

namespace qm::purge {

PurgeJob::PurgeJob(db::Database& db, std::vector<Sweep> sweeps, PurgeOptions options)
    : db_(db), sweeps_(std::move(sweeps)), options_(options) {}

// stopping_ is set under the mutex before notifying, so a waiter sees it either before it sleeps
// or when it wakes.
PurgeJob::~PurgeJob() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void PurgeJob::start() {
  // A second start does nothing while the thread exists.
  if (thread_.joinable()) return;
  thread_ = std::thread([this] {
    auto delay = options_.first_run;
    while (wait_for(delay)) {
      try {
        run_once();
      } catch (const std::exception& e) {
        // The next pass tries again; a busy or full database is no reason to stop.
        log::warn("purge_failed", {{"error", e.what()}});
      }
      delay = options_.interval;
    }
  });
}

// Returns false once stopping_ is set, whether the wait ended by timeout or by notification.
bool PurgeJob::wait_for(std::chrono::milliseconds d) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, d, [this] { return stopping_; });
  return !stopping_;
}

std::map<std::string, std::int64_t> PurgeJob::run_once() {
  std::map<std::string, std::int64_t> dropped;
  // Without the job lock no sweep runs, and the map comes back empty.
  const auto lock = db_.try_lock_job("purge");
  if (!lock) {
    log::debug("purge_skipped", {{"reason", "another process is purging"}});
    return dropped;
  }
  const auto limit = static_cast<std::int64_t>(options_.batch_rows);
  for (const auto& sweep : sweeps_) {
    // The limit goes last, after the condition's own values, because LIMIT ? is the statement's
    // final placeholder.
    auto params = sweep.params ? sweep.params() : std::vector<db::Value>{};
    params.emplace_back(limit);
    // For the pocket deleted sweep: DELETE FROM pocket_items WHERE (user_id, id) IN (SELECT
    // user_id, id FROM pocket_items WHERE deleted_at IS NOT NULL AND deleted_at < ? LIMIT ?).
    const auto sql = "DELETE FROM " + sweep.table + " WHERE (" + sweep.key + ") IN (SELECT " +
                     sweep.key + " FROM " + sweep.table + " WHERE " + sweep.condition + " LIMIT ?)";
    auto& total = dropped[sweep.name];
    for (;;) {
      const auto n =
          db_.write_value<std::int64_t>([&](db::Session& s) { return s.execute(sql, params); });
      total += n;
      // A short batch means nothing is left. With limit 500, batches of 500, 500 and 120 stop
      // after the third.
      if (n < limit) break;
      // A stop during the pause returns the counts so far.
      if (!wait_for(options_.pause)) return dropped;
    }
    if (total > 0) log::info("purged", {{"what", sweep.name}, {"rows", std::to_string(total)}});
  }
  return dropped;
}

}  // namespace qm::purge
