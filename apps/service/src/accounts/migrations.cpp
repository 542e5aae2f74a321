/*
 * Declares the account domain's schema steps. Step 1 creates the users table and its sign-in
 * tables, and step 17 adds the table of pending e-mail changes.
 */
#include "accounts/install.hpp"

namespace qm::accounts {

// users, and what signing in keeps: sessions, device tokens and e-mail links.
std::vector<db::Migration> migrations() {
  // Addresses are unique only through email_normalized, so two spellings that normalize alike
  // cannot both be stored; a duplicate there raises a unique violation. Every dependent table
  // cascades on deleting its user. sessions.user_id may be null, while the other tables require
  // it. Timestamps are TEXT. email_changes_expiry lets expired changes be found by expires_at
  // without scanning the whole table.
  return {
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
      {17,
       "changes of e-mail address waiting for their link",
       {
           // One per account: asking again replaces the row, and with it the
           // link of the earlier request. Only the link's hash is kept.
           R"(CREATE TABLE email_changes (
                user_id TEXT NOT NULL PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
                new_email TEXT NOT NULL,
                token_hash TEXT NOT NULL UNIQUE,
                expires_at TEXT NOT NULL,
                created_at TEXT NOT NULL
              ))",
           "CREATE INDEX email_changes_expiry ON email_changes(expires_at)",
       }},
  };
}

}  // namespace qm::accounts
