#include "exports/install.hpp"

namespace qm::exports {

// Data exports: the jobs a person asked for and the archives they built.
std::vector<db::Migration> migrations() {
  return {
      {18,
       "data exports",
       {
           // A worker claims a pending job by setting claimed_by and
           // claim_until (a lease); past the lease any worker may take it over,
           // so a job a stopped process left behind is built again.
           R"(CREATE TABLE export_jobs (
                id TEXT PRIMARY KEY,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                status TEXT NOT NULL,
                size_bytes INTEGER,
                ready_at TEXT,
                expires_at TEXT,
                claimed_by TEXT,
                claim_until TEXT,
                attempts INTEGER NOT NULL DEFAULT 0,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL
              ))",
           "CREATE INDEX export_jobs_account ON export_jobs(user_id, created_at)",
           "CREATE INDEX export_jobs_status ON export_jobs(status, created_at)",
           // At most one job of an account is being built.
           "CREATE UNIQUE INDEX export_jobs_one_pending ON export_jobs(user_id) WHERE status = "
           "'pending'",
           // The ZIP itself, Base64 text: every process serves it, and deleting
           // the account or the job takes it along.
           R"(CREATE TABLE export_archives (
                job_id TEXT PRIMARY KEY REFERENCES export_jobs(id) ON DELETE CASCADE,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                content TEXT NOT NULL,
                created_at TEXT NOT NULL
              ))",
           "CREATE INDEX export_archives_account ON export_archives(user_id)",
       }},
  };
}

}  // namespace qm::exports
