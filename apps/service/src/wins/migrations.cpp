/*
 * Creates the schema for the little-wins jars. Jars are numbered per account, notes belong to a
 * jar and keep an insertion sequence and a soft-delete time, and a single state row per account
 * points at the current jar and the featured jar.
 */
#include "wins/install.hpp"

namespace qm::wins {

// The jars, the notes in them and which jar is current and featured.
std::vector<db::Migration> migrations() {
  // Both data tables key rows by (user_id, id), so ids are scoped to an account. The unique
  // (user_id, number) index backs the next-jar numbering in close_jar. The partial index on
  // deleted_at serves the tombstone sweep, and ON DELETE CASCADE drops everything when the user
  // row goes.
  return {
      {12,
       "little wins jars",
       {
           R"(CREATE TABLE wins_jars (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                number INTEGER NOT NULL,
                name TEXT,
                completed_at TEXT,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                PRIMARY KEY (user_id, id)
              ))",
           "CREATE UNIQUE INDEX wins_jars_number ON wins_jars(user_id, number)",
           R"(CREATE TABLE wins_memories (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                jar_id TEXT NOT NULL,
                seq INTEGER NOT NULL,
                text TEXT NOT NULL,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              ))",
           "CREATE INDEX wins_memories_jar ON wins_memories(user_id, jar_id)",
           "CREATE INDEX wins_memories_tombstones ON wins_memories(deleted_at) WHERE deleted_at "
           "IS NOT NULL",
           R"(CREATE TABLE wins_state (
                user_id TEXT NOT NULL PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
                current_jar_id TEXT NOT NULL,
                featured_jar_id TEXT,
                updated_at TEXT NOT NULL
              ))",
       }},
  };
}

}  // namespace qm::wins
