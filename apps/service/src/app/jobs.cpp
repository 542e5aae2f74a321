/*
 * Starts one thread per job at construction. Each thread waits first_run, runs the job, then waits
 * interval between runs, and logs and carries on when a run throws. The destructor sets stopping_
 * under the mutex and wakes every thread, so any wait ends at once and each thread exits before it
 * is joined.
 */
#include "app/jobs.hpp"

#include "base/log/log.hpp"

namespace qm::app {

JobRunner::JobRunner(std::vector<Job> jobs) : jobs_(std::move(jobs)) {
  for (const auto& job : jobs_) {
    // job refers into jobs_, which is filled before any thread starts and is not changed
    // afterwards.
    threads_.emplace_back([this, &job] {
      auto delay = job.first_run;
      while (wait_for(delay)) {
        try {
          job.run();
        } catch (const std::exception& e) {
          // The next run tries again; a busy database is no reason to stop.
          log::warn("job_failed", {{"job", job.name}, {"error", e.what()}});
        }
        delay = job.interval;
      }
    });
  }
}

JobRunner::~JobRunner() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

bool JobRunner::wait_for(std::chrono::milliseconds d) {
  std::unique_lock lock(mutex_);
  // The predicate covers spurious wake-ups and a stop set before the wait began. The result is
  // true while the runner is still running.
  wake_.wait_for(lock, d, [this] { return stopping_; });
  return !stopping_;
}

}  // namespace qm::app
