#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "base/install.hpp"

namespace qm::app {

// Runs the domains' timed jobs, each on a thread of its own, until destroyed.
class JobRunner {
 public:
  explicit JobRunner(std::vector<Job> jobs);
  ~JobRunner();
  JobRunner(const JobRunner&) = delete;
  JobRunner& operator=(const JobRunner&) = delete;

 private:
  bool wait_for(std::chrono::milliseconds d);

  std::vector<Job> jobs_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace qm::app
