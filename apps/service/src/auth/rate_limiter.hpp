#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/db/database.hpp"
#include "purge/purge_job.hpp"

namespace qm::auth {

// Counts attempts per key in a sliding window. The counts live in the
// database, so every process behind one address sees the same ones; keys are
// stored hashed (they hold e-mail and client addresses).
class RateLimiter {
 public:
  explicit RateLimiter(db::Database& db) : db_(db) {}

  // Records an attempt for `key` unless the window is already full; when full,
  // answers how many whole seconds until the next attempt is allowed.
  std::optional<long> hit(const std::string& key, std::size_t limit, std::chrono::seconds window);
  // Whether `key` is full right now, without recording anything.
  std::optional<long> check(const std::string& key, std::size_t limit, std::chrono::seconds window);
  void clear(const std::string& key);

 private:
  db::Database& db_;
};

// Attempts older than the longest window are of no more use.
std::vector<purge::Sweep> rate_limit_sweeps();

}  // namespace qm::auth
