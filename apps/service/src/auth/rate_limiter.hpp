#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace qm::auth {

// Counts attempts per key in a sliding window, in memory.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // Records an attempt for `key` unless the window is already full; when full,
  // answers how many whole seconds until the next attempt is allowed.
  std::optional<long> hit(const std::string& key, std::size_t limit, std::chrono::seconds window);
  // Whether `key` is full right now, without recording anything.
  std::optional<long> check(const std::string& key, std::size_t limit, std::chrono::seconds window);
  void clear(const std::string& key);

 private:
  std::optional<long> full_for(std::deque<Clock::time_point>& hits, Clock::time_point now,
                               std::size_t limit, std::chrono::seconds window);
  void sweep(Clock::time_point now);

  std::mutex mutex_;
  std::map<std::string, std::deque<Clock::time_point>> hits_;
  Clock::time_point last_sweep_{};
};

}  // namespace qm::auth
