#include "study_log/install.hpp"

namespace qm::study_log {

// The study log: one row per session and one settings row per account. The
// log is read whole (or by date range), never through the change feed.
std::vector<db::Migration> migrations() {
  return {
      {11,
       "the study log",
       {
           R"(CREATE TABLE study_log_entries (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                source TEXT NOT NULL,
                date TEXT NOT NULL,
                started_at TEXT NOT NULL,
                ended_at TEXT,
                duration_seconds INTEGER NOT NULL,
                subject TEXT,
                topic_name TEXT,
                topic_id TEXT,
                goal TEXT NOT NULL,
                note TEXT NOT NULL,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                PRIMARY KEY (user_id, id)
              ))",
           "CREATE INDEX study_log_entries_date ON study_log_entries(user_id, date)",
           R"(CREATE TABLE study_log_settings (
                user_id TEXT NOT NULL PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
                weekly_goal_minutes INTEGER,
                updated_at TEXT NOT NULL
              ))",
       }},
  };
}

}  // namespace qm::study_log
