PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY, name TEXT NOT NULL, applied_at TEXT NOT NULL);
INSERT INTO schema_migrations VALUES(1,'accounts and sign-in','2026-12-13T23:33:15.623Z');
INSERT INTO schema_migrations VALUES(2,'sync and the to-do board','2026-12-13T23:33:15.628Z');
INSERT INTO schema_migrations VALUES(3,'habits','2026-12-13T23:33:15.630Z');
INSERT INTO schema_migrations VALUES(4,'replayed documents and study links','2026-12-13T23:33:15.631Z');
INSERT INTO schema_migrations VALUES(5,'purging what has outlived its use','2026-12-13T23:33:15.644Z');
CREATE TABLE users (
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
              );
INSERT INTO users VALUES('01a271c0-e717-792a-bf38-6360535b1452','ada@example.test','ada@example.test','$argon2id$v=19$m=65536,t=2,p=1$ZoR24UVh0G1cxMRiCdQbQQ$cOhu8gAd5TbEpuVHMiO4lnqHHA1JZDOTf37zTab8+4M','Ada',NULL,'2026-12-20T23:33:17.207Z','de','Europe/Berlin','mauve',100,'user','{}','{}','2026-12-13T23:33:17.207Z','2026-12-13T23:33:17.207Z',NULL);
CREATE TABLE sessions (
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
              );
INSERT INTO sessions VALUES('01a271c0-e717-7b4d-9e1d-0dd182919f80','01a271c0-e717-792a-bf38-6360535b1452','3e46af37d2175a013e546b20c18253c43b3867a6838fc6c09a32e175b6a54c2e','4049639da28dcb26ff9fd906b96dd4b952f2f8580d5dd70e3670ec604fea7ba3',1,'2027-01-12T23:33:17.207Z','2026-12-13T23:33:17.207Z','2026-12-13T23:33:17.207Z','2026-12-13T23:33:17.207Z',NULL);
CREATE TABLE api_tokens (
                id TEXT PRIMARY KEY,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                token_hash TEXT NOT NULL UNIQUE,
                name TEXT NOT NULL,
                last_used_at TEXT,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT
              );
INSERT INTO api_tokens VALUES('01a271c0-e9af-7afc-a7dc-eb61a5759c7f','01a271c0-e717-792a-bf38-6360535b1452','4cb30a4398ccc5c00679ec6c542252cee1825c13ce5e7e395478b0b1a4a6fed1','Fixture','2026-12-13T23:33:18.043Z','2026-12-13T23:33:17.871Z','2026-12-13T23:33:17.871Z',NULL);
CREATE TABLE email_tokens (
                id TEXT PRIMARY KEY,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                purpose TEXT NOT NULL,
                token_hash TEXT NOT NULL UNIQUE,
                expires_at TEXT NOT NULL,
                used_at TEXT,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT
              );
INSERT INTO email_tokens VALUES('01a271c0-e717-7381-be06-6819c30c70b8','01a271c0-e717-792a-bf38-6360535b1452','verify','6aaca55bde2fa9c3f06eb2586f1b2a6a74f1513204f87f14f4b86a8a4734d4f8','2026-12-14T23:33:17.207Z',NULL,'2026-12-13T23:33:17.207Z','2026-12-13T23:33:17.207Z',NULL);
CREATE TABLE idempotency_keys (
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                mutation_id TEXT NOT NULL,
                method TEXT NOT NULL,
                path TEXT NOT NULL,
                status INTEGER NOT NULL,
                body TEXT NOT NULL,
                created_at TEXT NOT NULL, kind TEXT,
                PRIMARY KEY (user_id, mutation_id)
              );
INSERT INTO idempotency_keys VALUES('01a271c0-e717-792a-bf38-6360535b1452','fixture-1','PUT','/api/v1/todo/todos/0190b5e4-7d3a-7c11-8a00-000000000002',200,'','2026-12-13T23:33:18.077Z','todo_board');
CREATE TABLE sync_clock (
                id INTEGER PRIMARY KEY CHECK (id = 1),
                last_stamp TEXT NOT NULL
              );
INSERT INTO sync_clock VALUES(1,'2026-12-13T23:33:20.004Z');
CREATE TABLE todo_lists (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                name TEXT NOT NULL,
                position INTEGER NOT NULL,
                color TEXT,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              );
INSERT INTO todo_lists VALUES('01a271c0-ea5c-70f3-88d2-bfb5eb6c9d45','01a271c0-e717-792a-bf38-6360535b1452','Meine Liste',0,NULL,'2026-12-13T23:33:18.044Z','2026-12-13T23:33:18.044Z',NULL);
CREATE TABLE todos (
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
                deleted_at TEXT, study_topic_id TEXT, study_topic_name TEXT,
                PRIMARY KEY (user_id, id)
              );
INSERT INTO todos VALUES('0190b5e4-7d3a-7c11-8a00-000000000001','01a271c0-e717-792a-bf38-6360535b1452','01a271c0-ea5c-70f3-88d2-bfb5eb6c9d45','todo','Water the plants',NULL,'normal','2026-12-20',NULL,NULL,NULL,0,NULL,NULL,'2026-12-13T23:33:18.043Z','2026-12-13T23:33:18.044Z',NULL,NULL,NULL);
INSERT INTO todos VALUES('0190b5e4-7d3a-7c11-8a00-000000000002','01a271c0-e717-792a-bf38-6360535b1452','01a271c0-ea5c-70f3-88d2-bfb5eb6c9d45','todo','Old tombstone',NULL,'normal',NULL,NULL,NULL,NULL,1,NULL,NULL,'2026-12-13T23:33:18.076Z','2026-12-13T23:33:18.104Z','2026-12-13T23:33:18.104Z',NULL,NULL);
CREATE TABLE todo_steps (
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
              );
CREATE TABLE todo_days (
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
              );
CREATE TABLE habits (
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
              );
INSERT INTO habits VALUES('0190b5e4-7d3a-7c11-8a00-000000000011','01a271c0-e717-792a-bf38-6360535b1452','Read','book','2026-12-01',NULL,NULL,0,'2026-12-13T23:33:18.138Z','2026-12-13T23:33:18.138Z',NULL);
CREATE TABLE habit_schedules (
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
              );
INSERT INTO habit_schedules VALUES('0190b5e4-7d3a-7c11-8a00-000000000111','01a271c0-e717-792a-bf38-6360535b1452','0190b5e4-7d3a-7c11-8a00-000000000011','daily',1,'2026-12-01','2026-12-13T23:33:18.168Z','2026-12-13T23:33:18.168Z',NULL);
CREATE TABLE habit_archive_periods (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                habit_id TEXT NOT NULL,
                archived_from TEXT NOT NULL,
                restored_from TEXT,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              );
CREATE TABLE habit_entries (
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
              );
INSERT INTO habit_entries VALUES('0190b5e4-7d3a-7c11-8a00-000000000211','01a271c0-e717-792a-bf38-6360535b1452','0190b5e4-7d3a-7c11-8a00-000000000011','day','2026-12-10',1,'2026-12-13T23:33:20.004Z','2026-12-13T23:33:20.004Z',NULL);
CREATE TABLE activity_events (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                kind TEXT NOT NULL,
                occurred_at TEXT NOT NULL,
                data TEXT NOT NULL,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              );
INSERT INTO activity_events VALUES('01a271c0-eabb-7ff2-b5de-415a83211e91','01a271c0-e717-792a-bf38-6360535b1452','habit_created','2026-12-13T23:33:18.138Z','{"habit_id":"0190b5e4-7d3a-7c11-8a00-000000000011","name":"Read"}','2026-12-13T23:33:18.138Z','2026-12-13T23:33:18.138Z',NULL);
CREATE INDEX sessions_user ON sessions(user_id);
CREATE INDEX api_tokens_user ON api_tokens(user_id);
CREATE INDEX email_tokens_user ON email_tokens(user_id, purpose);
CREATE INDEX idempotency_keys_age ON idempotency_keys(created_at);
CREATE INDEX todo_lists_changes ON todo_lists(user_id, updated_at);
CREATE INDEX todos_changes ON todos(user_id, updated_at);
CREATE INDEX todo_steps_changes ON todo_steps(user_id, updated_at);
CREATE INDEX todo_steps_todo ON todo_steps(user_id, todo_id);
CREATE INDEX todo_days_changes ON todo_days(user_id, updated_at);
CREATE INDEX habits_changes ON habits(user_id, updated_at);
CREATE INDEX habit_schedules_changes ON habit_schedules(user_id, updated_at);
CREATE INDEX habit_schedules_habit ON habit_schedules(user_id, habit_id);
CREATE INDEX habit_archive_periods_changes ON habit_archive_periods(user_id, updated_at);
CREATE INDEX habit_archive_periods_habit ON habit_archive_periods(user_id, habit_id);
CREATE INDEX habit_entries_changes ON habit_entries(user_id, updated_at);
CREATE INDEX habit_entries_start ON habit_entries(user_id, period_start, id);
CREATE INDEX activity_events_changes ON activity_events(user_id, updated_at);
CREATE INDEX activity_events_time ON activity_events(user_id, occurred_at);
CREATE INDEX sessions_expiry ON sessions(expires_at);
CREATE INDEX email_tokens_expiry ON email_tokens(expires_at);
CREATE INDEX activity_events_age ON activity_events(occurred_at);
CREATE INDEX todo_lists_tombstones ON todo_lists(deleted_at) WHERE deleted_at IS NOT NULL;
CREATE INDEX todos_tombstones ON todos(deleted_at) WHERE deleted_at IS NOT NULL;
CREATE INDEX todo_steps_tombstones ON todo_steps(deleted_at) WHERE deleted_at IS NOT NULL;
CREATE INDEX todo_days_tombstones ON todo_days(deleted_at) WHERE deleted_at IS NOT NULL;
CREATE INDEX habits_tombstones ON habits(deleted_at) WHERE deleted_at IS NOT NULL;
CREATE INDEX habit_schedules_tombstones ON habit_schedules(deleted_at) WHERE deleted_at IS NOT NULL;
CREATE INDEX habit_archive_periods_tombstones ON habit_archive_periods(deleted_at) WHERE deleted_at IS NOT NULL;
CREATE INDEX habit_entries_tombstones ON habit_entries(deleted_at) WHERE deleted_at IS NOT NULL;
CREATE INDEX activity_events_tombstones ON activity_events(deleted_at) WHERE deleted_at IS NOT NULL;
COMMIT;
