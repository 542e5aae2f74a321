/*
 * Schema step 16 creates the study desk's tables: areas, topics, tasks, sessions, exams, and one
 * desk row per account. Every table hangs off users with ON DELETE CASCADE, so deleting an account
 * takes its rows. Links between desk tables (area_id, topic_id) are plain text with no foreign
 * key, so a soft-deleted parent leaves its children's ids in place. Partial indexes over
 * deleted_at IS NULL serve listings of live rows; the tombstone sweeps remove deleted ones later.
 */
#include "study/install.hpp"

namespace qm::study {

// The study desk: areas with their topics, each topic's to-dos, timed
// sessions on topics, and exams. Rows are deleted softly, so that a write
// onto something deleted can be told from one onto something new.
std::vector<db::Migration> migrations() {
  // Keying each table on (user_id, id) lets two accounts use the same id without clashing, so a
  // lookup needs both. A session's plan columns are nullable for a start without a plan, while the
  // desk stores its plan in minutes. The unique partial index on study_sessions(user_id) is what
  // makes a second concurrent start fail at insert. An exam's area_id is nullable, so a released
  // exam stays on its own.
  return {
      {16,
       "the study desk",
       {
           R"(CREATE TABLE study_areas (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                name TEXT NOT NULL,
                icon TEXT,
                sort_order INTEGER NOT NULL,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              ))",
           "CREATE INDEX study_areas_live ON study_areas(user_id, sort_order) WHERE deleted_at IS "
           "NULL",
           R"(CREATE TABLE study_topics (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                area_id TEXT NOT NULL,
                name TEXT NOT NULL,
                status TEXT NOT NULL,
                sort_order INTEGER NOT NULL,
                total_seconds INTEGER NOT NULL,
                last_worked_at TEXT NOT NULL,
                goal TEXT NOT NULL,
                known TEXT NOT NULL,
                unclear TEXT NOT NULL,
                next_time TEXT NOT NULL,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              ))",
           "CREATE INDEX study_topics_live ON study_topics(user_id, sort_order) WHERE deleted_at "
           "IS NULL",
           "CREATE INDEX study_topics_area ON study_topics(user_id, area_id) WHERE deleted_at IS "
           "NULL",
           R"(CREATE TABLE study_tasks (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                topic_id TEXT NOT NULL,
                title TEXT NOT NULL,
                done INTEGER NOT NULL,
                done_at TEXT,
                sort_order INTEGER NOT NULL,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              ))",
           // The library counts every topic's to-dos from this index alone.
           "CREATE INDEX study_tasks_topic ON study_tasks(user_id, topic_id, done) WHERE "
           "deleted_at IS NULL",
           R"(CREATE TABLE study_sessions (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                topic_id TEXT NOT NULL,
                goal TEXT NOT NULL,
                state TEXT NOT NULL,
                plan_intervals INTEGER,
                plan_focus_seconds INTEGER,
                plan_break_seconds INTEGER,
                started_at TEXT NOT NULL,
                elapsed_seconds INTEGER NOT NULL,
                running_since TEXT,
                paused_at TEXT,
                last_command_at TEXT NOT NULL,
                ended_at TEXT,
                duration_seconds INTEGER,
                counted INTEGER NOT NULL,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              ))",
           // At most one open session per account, whatever runs at once.
           "CREATE UNIQUE INDEX study_sessions_open ON study_sessions(user_id) WHERE state <> "
           "'ended' AND deleted_at IS NULL",
           R"(CREATE TABLE study_exams (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                name TEXT NOT NULL,
                exam_date TEXT NOT NULL,
                exam_time TEXT,
                area_id TEXT,
                location TEXT,
                note TEXT,
                show_countdown INTEGER NOT NULL,
                result TEXT,
                passed INTEGER,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              ))",
           "CREATE INDEX study_exams_area ON study_exams(user_id, area_id) WHERE deleted_at IS "
           "NULL",
           // What the desk remembers beside its records: the plan of the
           // latest start that had one.
           R"(CREATE TABLE study_desks (
                user_id TEXT NOT NULL PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
                plan_intervals INTEGER NOT NULL,
                plan_focus_minutes INTEGER NOT NULL,
                plan_break_minutes INTEGER NOT NULL,
                updated_at TEXT NOT NULL
              ))",
       }},
  };
}

}  // namespace qm::study
