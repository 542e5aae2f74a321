#include "base/mail/install.hpp"

namespace qm::mail {

std::vector<db::Migration> migrations() {
  return {
      {7,
       "outgoing mail queue",
       {
           // A mail waits here until a sender delivered it. A sender claims a
           // row by setting claimed_by and claim_until (a lease); once the lease
           // has passed, any sender may take the row over.
           R"(CREATE TABLE mail_queue (
                id TEXT PRIMARY KEY,
                recipient TEXT NOT NULL,
                subject TEXT NOT NULL,
                body TEXT NOT NULL,
                attempts INTEGER NOT NULL DEFAULT 0,
                next_attempt_at TEXT NOT NULL,
                claimed_by TEXT,
                claim_until TEXT,
                last_error TEXT,
                created_at TEXT NOT NULL
              ))",
           "CREATE INDEX mail_queue_due ON mail_queue(next_attempt_at)",
       }},
  };
}

}  // namespace qm::mail
