/*
 * Adds schema step 5: the indexes by which the purge job's sweep conditions can find old rows
 * without scanning whole tables. Plain indexes cover the expiry and event times. Partial indexes
 * over deleted_at cover the to-do, habit and activity tables.
 */
#include "purge/install.hpp"

namespace qm::purge {

// The indexes the purge job sweeps by, over every domain's tables.
std::vector<db::Migration> migrations() {
  // A partial index holds only rows matching its WHERE, so it serves only queries whose condition
  // implies deleted_at IS NOT NULL.
  return {
      {5,
       "purging what has outlived its use",
       {
           "CREATE INDEX sessions_expiry ON sessions(expires_at)",
           "CREATE INDEX email_tokens_expiry ON email_tokens(expires_at)",
           "CREATE INDEX activity_events_age ON activity_events(occurred_at)",
           // Only deleted rows are indexed, so live writes pay nothing for these.
           "CREATE INDEX todo_lists_tombstones ON todo_lists(deleted_at) WHERE deleted_at IS NOT "
           "NULL",
           "CREATE INDEX todos_tombstones ON todos(deleted_at) WHERE deleted_at IS NOT NULL",
           "CREATE INDEX todo_steps_tombstones ON todo_steps(deleted_at) WHERE deleted_at IS NOT "
           "NULL",
           "CREATE INDEX todo_days_tombstones ON todo_days(deleted_at) WHERE deleted_at IS NOT "
           "NULL",
           "CREATE INDEX habits_tombstones ON habits(deleted_at) WHERE deleted_at IS NOT NULL",
           "CREATE INDEX habit_schedules_tombstones ON habit_schedules(deleted_at) WHERE "
           "deleted_at IS NOT NULL",
           "CREATE INDEX habit_archive_periods_tombstones ON habit_archive_periods(deleted_at) "
           "WHERE deleted_at IS NOT NULL",
           "CREATE INDEX habit_entries_tombstones ON habit_entries(deleted_at) WHERE deleted_at "
           "IS NOT NULL",
           "CREATE INDEX activity_events_tombstones ON activity_events(deleted_at) WHERE "
           "deleted_at IS NOT NULL",
       }},
  };
}

}  // namespace qm::purge
