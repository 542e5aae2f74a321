/*
 * Reads and writes export jobs in export_jobs and their archive bytes in export_archives. Every
 * job lookup goes through one(), which puts the shared column list in front of the given clause,
 * and from_row(), which already reports a ready job past its expires_at as expired before
 * expire_old() rewrites the row. The worker calls claim_next() to lease a pending job, then
 * finish_ready() or finish_failed(), which write only while that job is still pending and leased
 * to the same worker name. Archives are kept as base64 text and decoded again by archive_of().
 */
#include "exports/store.hpp"

#include "base/crypto/crypto.hpp"

namespace qm::exports {

namespace {

// The order here must match the indices from_row() reads: 0 id, 1 user_id, 2 status, 3 size_bytes,
// 4 expires_at, 5 created_at.
constexpr const char* kColumns = "id, user_id, status, size_bytes, expires_at, created_at";

Job from_row(const db::Row& r) {
  Job j{r.text(0), r.text(1), r.text(2), r.optional_integer(3), r.optional_text(4), r.text(5)};
  // The expiry test compares the stored text with the current time formatted the same way, so a
  // ready job whose expires_at equals or precedes now reads as expired even while the row still
  // says ready.
  if (j.status == "ready" && j.expires_at && *j.expires_at <= util::format_utc(util::now())) {
    j.status = "expired";
  }
  return j;
}

// `sql` is appended after the FROM clause, so it carries the WHERE, ORDER and LIMIT parts; only
// the first row is read.
std::optional<Job> one(db::Session& s, const std::string& sql, const std::vector<db::Value>& p) {
  auto row = s.query_one(std::string("SELECT ") + kColumns + " FROM export_jobs " + sql, p);
  if (!row) return std::nullopt;
  return from_row(*row);
}

}  // namespace

// Scoped by user as well as id: another account's job id reads as not found rather than as someone
// else's job.
std::optional<Job> find_job(db::Session& s, const std::string& user, const std::string& id) {
  return one(s, "WHERE user_id = ? AND id = ?", {user, id});
}

std::optional<Job> latest_job(db::Session& s, const std::string& user) {
  // Jobs created at the same stamp are ordered by id, so the choice among them is deterministic.
  return one(s, "WHERE user_id = ? ORDER BY created_at DESC, id DESC LIMIT 1", {user});
}

std::optional<Job> job_by_id(db::Session& s, const std::string& id) {
  return one(s, "WHERE id = ?", {id});
}

bool has_pending(db::Session& s, const std::string& user) {
  return s.query_one("SELECT 1 FROM export_jobs WHERE user_id = ? AND status = 'pending'", {user})
      .has_value();
}

std::optional<std::string> last_counted_request(db::Session& s, const std::string& user) {
  // Expired and ready jobs count here, failed ones do not, so a failed request does not delay the
  // next one.
  auto row = s.query_one(
      "SELECT created_at FROM export_jobs WHERE user_id = ? AND status <> 'failed' "
      "ORDER BY created_at DESC LIMIT 1",
      {user});
  if (!row) return std::nullopt;
  return row->text(0);
}

Job create_job(db::Session& s, const std::string& user) {
  const auto now = util::format_utc(util::now());
  // The returned Job carries the same stamp and id as the inserted row; size and expiry stay empty
  // until finish_ready() sets them.
  Job j{crypto::new_uuid_v7(), user, "pending", std::nullopt, std::nullopt, now};
  s.execute(
      "INSERT INTO export_jobs (id, user_id, status, created_at, updated_at) "
      "VALUES (?, ?, 'pending', ?, ?)",
      {j.id, user, now, now});
  return j;
}

std::optional<std::string> archive_of(db::Session& s, const std::string& job_id) {
  auto row = s.query_one("SELECT content FROM export_archives WHERE job_id = ?", {job_id});
  if (!row) return std::nullopt;
  // The content column holds base64 text, written by finish_ready(); this turns it back into the
  // raw archive bytes.
  return crypto::from_base64(row->text(0));
}

std::optional<Claim> claim_next(db::Database& db, const std::string& worker,
                                util::Instant lease_end, int max_attempts) {
  std::optional<Claim> claim;
  // The whole search and claim run inside one write, so the select and the guarded update see the
  // same state of this session.
  db.write([&](db::Session& s) {
    const auto now = util::format_utc(util::now());
    for (;;) {
      auto row = s.query_one(
          "SELECT id, user_id, attempts FROM export_jobs WHERE status = 'pending' AND "
          "(claim_until IS NULL OR claim_until < ?) ORDER BY created_at LIMIT 1",
          {now});
      if (!row) return;
      const auto id = row->text(0);
      // attempts is raised on each claim, so with max_attempts 3 a job holds 3 after its third
      // claim; when that lease also runs out, the next pass finds 3 >= 3 and fails it instead of
      // claiming it a fourth time.
      if (row->integer(2) >= max_attempts) {
        // Built this often without an outcome: the build itself takes the
        // process down, so it is not tried again.
        s.execute(
            "UPDATE export_jobs SET status = 'failed', claimed_by = NULL, claim_until = NULL, "
            "updated_at = ? WHERE id = ? AND status = 'pending'",
            {now, id});
        // Moves on to the next oldest pending job rather than returning empty after giving one up.
        continue;
      }
      // The same condition again: another process may have taken it since.
      const auto taken = s.execute(
          "UPDATE export_jobs SET claimed_by = ?, claim_until = ?, attempts = attempts + 1, "
          "updated_at = ? WHERE id = ? AND status = 'pending' AND "
          "(claim_until IS NULL OR claim_until < ?)",
          {worker, util::format_utc(lease_end), now, id, now});
      // If another process changed the row between the select and this update, no row matches and
      // this call returns without a claim.
      if (taken == 1) claim = Claim{id, row->text(1)};
      return;
    }
  });
  return claim;
}

bool finish_ready(db::Session& s, const Claim& claim, const std::string& worker,
                  const std::string& archive, std::chrono::hours keep) {
  // One instant serves both as ready_at and as the base of expires_at, so the archive lives
  // exactly `keep` from the moment it was marked ready.
  const auto now = util::now();
  const auto stamp = util::format_utc(now);
  const auto written = s.execute(
      "UPDATE export_jobs SET status = 'ready', size_bytes = ?, ready_at = ?, expires_at = ?, "
      "claimed_by = NULL, claim_until = NULL, updated_at = ? "
      "WHERE id = ? AND user_id = ? AND status = 'pending' AND claimed_by = ?",
      {static_cast<std::int64_t>(archive.size()), stamp,
       util::format_utc(now + std::chrono::duration_cast<std::chrono::milliseconds>(keep)), stamp,
       claim.job_id, claim.user_id, worker});
  // The archive is inserted only after the job row was actually changed, so a job that lost its
  // lease or vanished never gains an archive row.
  if (written != 1) return false;
  s.execute(
      "INSERT INTO export_archives (job_id, user_id, content, created_at) VALUES (?, ?, ?, ?)",
      {claim.job_id, claim.user_id, crypto::to_base64(archive), stamp});
  return true;
}

// The same guard as finish_ready(): true only when exactly one pending job held by `worker` was
// marked failed.
bool finish_failed(db::Session& s, const Claim& claim, const std::string& worker) {
  return s.execute(
             "UPDATE export_jobs SET status = 'failed', claimed_by = NULL, claim_until = NULL, "
             "updated_at = ? WHERE id = ? AND user_id = ? AND status = 'pending' AND "
             "claimed_by = ?",
             {util::format_utc(util::now()), claim.job_id, claim.user_id, worker}) == 1;
}

std::int64_t expire_old(db::Session& s) {
  const auto now = util::format_utc(util::now());
  // The archives go first because their subquery picks jobs by status 'ready', which the update
  // below turns into 'expired'; in the other order nothing would be deleted.
  s.execute(
      "DELETE FROM export_archives WHERE job_id IN (SELECT id FROM export_jobs WHERE status = "
      "'ready' AND expires_at <= ?)",
      {now});
  // The count of jobs newly marked expired.
  return s.execute(
      "UPDATE export_jobs SET status = 'expired', updated_at = ? WHERE status = 'ready' AND "
      "expires_at <= ?",
      {now, now});
}

}  // namespace qm::exports
