#pragma once

#include <chrono>
#include <string>

#include "base/services.hpp"
#include "exports/exporters.hpp"
#include "exports/store.hpp"

namespace qm::exports {

// How long an archive stays; the download links live far shorter (routes).
inline constexpr auto kArchiveLife = std::chrono::hours(24 * 7);

// Builds the archives of pending jobs. Several processes may run one each:
// a job is built by whichever claims it, and a claim lapses after `lease`,
// so a job whose process stopped mid-build is taken up again (and given up as
// failed after a few tries).
class Worker {
 public:
  Worker(app::Services& services, const Exporters& exporters);

  // Expires old archives, then builds every job that waits.
  void run_once();

  // The archive of `user` as of one snapshot of the database.
  std::string build(const std::string& user) const;

  static constexpr auto kLease = std::chrono::minutes(5);
  static constexpr int kMaxAttempts = 3;

 private:
  void build_and_store(const Claim& claim);

  app::Services& s_;
  const Exporters& exporters_;
  std::string name_;  // this process on its claims
};

}  // namespace qm::exports
