#pragma once

#include <optional>
#include <string>

#include "base/db/database.hpp"
#include "base/util/clock.hpp"

namespace qm::exports {

// One export job as stored. `status` is pending, ready, failed or expired; a
// ready job whose time has passed reads as expired before the worker marks it.
struct Job {
  std::string id;
  std::string user_id;
  std::string status;
  std::optional<std::int64_t> size_bytes;
  std::optional<std::string> expires_at;
  std::string created_at;
};

std::optional<Job> find_job(db::Session& s, const std::string& user, const std::string& id);
std::optional<Job> latest_job(db::Session& s, const std::string& user);
// The job a download link names, whoever's it is (the link was signed).
std::optional<Job> job_by_id(db::Session& s, const std::string& id);
bool has_pending(db::Session& s, const std::string& user);
// When the newest job that counts towards the hourly limit (any but failed) was asked for.
std::optional<std::string> last_counted_request(db::Session& s, const std::string& user);
Job create_job(db::Session& s, const std::string& user);
std::optional<std::string> archive_of(db::Session& s, const std::string& job_id);

// The worker's side.
struct Claim {
  std::string job_id;
  std::string user_id;
};
// Takes the oldest pending job nobody holds (or whose holder's lease ran
// out) for `worker` until `lease_end`. A job claimed `max_attempts` times
// without an outcome is marked failed instead.
std::optional<Claim> claim_next(db::Database& db, const std::string& worker,
                                util::Instant lease_end, int max_attempts);
// Writes the outcome back, only while the job is still pending and held by
// `worker`: a job deleted meanwhile (with its account) stays gone. Answers
// whether it was written.
bool finish_ready(db::Session& s, const Claim& claim, const std::string& worker,
                  const std::string& archive, std::chrono::hours keep);
bool finish_failed(db::Session& s, const Claim& claim, const std::string& worker);
// Ready jobs whose time has passed become expired and lose their archive.
std::int64_t expire_old(db::Session& s);

}  // namespace qm::exports
