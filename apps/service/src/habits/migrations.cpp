/*
 * Declares schema step 3, which creates the four habit tables and the activity_events table.
 */
#include "habits/install.hpp"

namespace qm::habits {

// Habits, and the activity events they were the first to record.
std::vector<db::Migration> migrations() {
  // Each table keys its rows by (user_id, id) and removes them with the user through ON DELETE
  // CASCADE. Each carries created_at, updated_at and a nullable deleted_at that marks a tombstone,
  // and each has a (user_id, updated_at) index. Step numbers are shared across domains, so no
  // other domain may reuse 3. The UNIQUE key on habit_entries allows one row per habit, period
  // type and period start, and it counts rows with deleted_at set. habit_entries_start orders
  // entries by period_start and then id, the same pair the entry cursor carries. Dates and times
  // are stored as TEXT.
  return {
      {3,
       "habits",
       {
           R"(CREATE TABLE habits (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                name TEXT NOT NULL,
                icon TEXT,
                start_date TEXT NOT NULL,
                waiting_since TEXT,
                settled_at TEXT,
                sort_order INTEGER NOT NULL,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              ))",
           "CREATE INDEX habits_changes ON habits(user_id, updated_at)",
           R"(CREATE TABLE habit_schedules (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                habit_id TEXT NOT NULL,
                frequency TEXT NOT NULL,
                target INTEGER NOT NULL,
                effective_from TEXT NOT NULL,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              ))",
           "CREATE INDEX habit_schedules_changes ON habit_schedules(user_id, updated_at)",
           "CREATE INDEX habit_schedules_habit ON habit_schedules(user_id, habit_id)",
           R"(CREATE TABLE habit_archive_periods (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                habit_id TEXT NOT NULL,
                archived_from TEXT NOT NULL,
                restored_from TEXT,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              ))",
           "CREATE INDEX habit_archive_periods_changes ON habit_archive_periods(user_id, "
           "updated_at)",
           "CREATE INDEX habit_archive_periods_habit ON habit_archive_periods(user_id, habit_id)",
           R"(CREATE TABLE habit_entries (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                habit_id TEXT NOT NULL,
                period_type TEXT NOT NULL,
                period_start TEXT NOT NULL,
                value INTEGER NOT NULL,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id),
                UNIQUE (user_id, habit_id, period_type, period_start)
              ))",
           "CREATE INDEX habit_entries_changes ON habit_entries(user_id, updated_at)",
           "CREATE INDEX habit_entries_start ON habit_entries(user_id, period_start, id)",
           R"(CREATE TABLE activity_events (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                kind TEXT NOT NULL,
                occurred_at TEXT NOT NULL,
                data TEXT NOT NULL,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              ))",
           "CREATE INDEX activity_events_changes ON activity_events(user_id, updated_at)",
           "CREATE INDEX activity_events_time ON activity_events(user_id, occurred_at)",
       }},
  };
}

}  // namespace qm::habits
