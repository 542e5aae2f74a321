#include "todo/install.hpp"

namespace qm::todo {

// The to-do board, and with it the first tables of the sync mechanism (the
// idempotency keys and the change clock), which came in the same step.
std::vector<db::Migration> migrations() {
  return {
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
      {10,
       "the live to-dos and lists in board order",
       {
           // A new to-do's position counts the live ones, and the board lists
           // them in this order: both from the index alone, however many
           // tombstones lie beside them.
           "CREATE INDEX todos_live ON todos(user_id, position, created_at) WHERE deleted_at IS "
           "NULL",
           "CREATE INDEX todo_lists_live ON todo_lists(user_id, position, created_at) WHERE "
           "deleted_at IS NULL",
       }},
      {21,
       "the to-do of each study task",
       {
           // A study task's tick, rename or delete finds its to-do by the link.
           "CREATE INDEX todos_study_task ON todos(user_id, study_task_id) WHERE study_task_id "
           "IS NOT NULL",
       }},
  };
}

}  // namespace qm::todo
