#include "base/db/migrations.hpp"

#include <string>
#include <vector>

#include "base/util/clock.hpp"

namespace qm::db {
namespace {

struct Migration {
  int version;
  const char* name;
  std::vector<const char*> statements;
};

// Every record table keeps id, user_id, created_at, updated_at and deleted_at;
// times are UTC text "YYYY-MM-DDTHH:MM:SS.sssZ", so they sort as text.
const std::vector<Migration>& migrations() {
  static const std::vector<Migration> list = {
      {1,
       "accounts and sign-in",
       {
           R"(CREATE TABLE users (
                id TEXT PRIMARY KEY,
                email TEXT NOT NULL,
                email_normalized TEXT NOT NULL UNIQUE,
                password_hash TEXT NOT NULL,
                name TEXT,
                email_verified_at TEXT,
                verify_grace_until TEXT,
                locale TEXT NOT NULL DEFAULT 'en',
                timezone TEXT NOT NULL DEFAULT 'UTC',
                theme TEXT NOT NULL DEFAULT 'mauve',
                font_scale INTEGER NOT NULL DEFAULT 100,
                role TEXT NOT NULL DEFAULT 'user',
                preferences TEXT NOT NULL DEFAULT '{}',
                onboarding TEXT NOT NULL DEFAULT '{}',
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT
              ))",
           R"(CREATE TABLE sessions (
                id TEXT PRIMARY KEY,
                user_id TEXT REFERENCES users(id) ON DELETE CASCADE,
                secret_hash TEXT NOT NULL UNIQUE,
                csrf_hash TEXT NOT NULL,
                remember INTEGER NOT NULL DEFAULT 0,
                expires_at TEXT NOT NULL,
                last_seen_at TEXT NOT NULL,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT
              ))",
           "CREATE INDEX sessions_user ON sessions(user_id)",
           R"(CREATE TABLE api_tokens (
                id TEXT PRIMARY KEY,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                token_hash TEXT NOT NULL UNIQUE,
                name TEXT NOT NULL,
                last_used_at TEXT,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT
              ))",
           "CREATE INDEX api_tokens_user ON api_tokens(user_id)",
           R"(CREATE TABLE email_tokens (
                id TEXT PRIMARY KEY,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                purpose TEXT NOT NULL,
                token_hash TEXT NOT NULL UNIQUE,
                expires_at TEXT NOT NULL,
                used_at TEXT,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT
              ))",
           "CREATE INDEX email_tokens_user ON email_tokens(user_id, purpose)",
       }},
      {2,
       "sync and the to-do board",
       {
           // One row per applied mutation id and account: the answer it got.
           R"(CREATE TABLE idempotency_keys (
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                mutation_id TEXT NOT NULL,
                method TEXT NOT NULL,
                path TEXT NOT NULL,
                status INTEGER NOT NULL,
                body TEXT NOT NULL,
                created_at TEXT NOT NULL,
                PRIMARY KEY (user_id, mutation_id)
              ))",
           "CREATE INDEX idempotency_keys_age ON idempotency_keys(created_at)",
           // The last change stamp handed out; stamps only ever grow.
           R"(CREATE TABLE sync_clock (
                id INTEGER PRIMARY KEY CHECK (id = 1),
                last_stamp TEXT NOT NULL
              ))",
           R"(CREATE TABLE todo_lists (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                name TEXT NOT NULL,
                position INTEGER NOT NULL,
                color TEXT,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              ))",
           "CREATE INDEX todo_lists_changes ON todo_lists(user_id, updated_at)",
           R"(CREATE TABLE todos (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                list_id TEXT NOT NULL,
                kind TEXT NOT NULL,
                title TEXT NOT NULL,
                note TEXT,
                priority TEXT NOT NULL,
                due_date TEXT,
                due_time TEXT,
                remind_before INTEGER,
                focus_date TEXT,
                position INTEGER NOT NULL,
                completed_at TEXT,
                study_task_id TEXT,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              ))",
           "CREATE INDEX todos_changes ON todos(user_id, updated_at)",
           R"(CREATE TABLE todo_steps (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                todo_id TEXT NOT NULL,
                title TEXT NOT NULL,
                position INTEGER NOT NULL,
                completed_at TEXT,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              ))",
           "CREATE INDEX todo_steps_changes ON todo_steps(user_id, updated_at)",
           "CREATE INDEX todo_steps_todo ON todo_steps(user_id, todo_id)",
           R"(CREATE TABLE todo_days (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                date TEXT NOT NULL,
                energy TEXT,
                slots INTEGER,
                reviewed_at TEXT,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id),
                UNIQUE (user_id, date)
              ))",
           "CREATE INDEX todo_days_changes ON todo_days(user_id, updated_at)",
       }},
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
      {4,
       "replayed documents and study links",
       {
           // A write answered with a whole document keeps only the document's
           // kind; a repeat is answered with the document as it stands.
           "ALTER TABLE idempotency_keys ADD COLUMN kind TEXT",
           // Ids are compared lower-cased from now on.
           "UPDATE OR IGNORE idempotency_keys SET mutation_id = lower(mutation_id)",
           "ALTER TABLE todos ADD COLUMN study_topic_id TEXT",
           "ALTER TABLE todos ADD COLUMN study_topic_name TEXT",
       }},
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
  return list;
}

}  // namespace

int latest_schema_version() {
  return migrations().back().version;
}

void apply_migrations(Database& db) {
  db.write([](Session& s) {
    s.execute(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, name TEXT NOT "
        "NULL, applied_at TEXT NOT NULL)",
        {});
  });
  for (const auto& m : migrations()) {
    db.write([&](Session& s) {
      if (s.query_one("SELECT 1 FROM schema_migrations WHERE version = ?",
                      {std::int64_t{m.version}})) {
        return;
      }
      for (const auto* sql : m.statements) s.execute(sql, {});
      s.execute("INSERT INTO schema_migrations (version, name, applied_at) VALUES (?, ?, ?)",
                {std::int64_t{m.version}, std::string(m.name), util::format_utc(util::now())});
    });
  }
}

}  // namespace qm::db
