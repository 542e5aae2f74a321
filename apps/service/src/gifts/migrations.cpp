/*
 * Declares the gift board's schema as one migration step, numbered 8, that creates the four tables
 * and their indexes. Every table is keyed by (user_id, id), so an id only has to be unique within
 * one account. Every table also cascades from users, so deleting a user removes all of their gift
 * rows. A null deleted_at marks a live row, and a stamp there marks a deleted one.
 */
#include "gifts/install.hpp"

namespace qm::gifts {

// The gift board: people, what they mentioned, occasions and the gifts.
std::vector<db::Migration> migrations() {
  // Each index is created after the table it needs. person_id and occasion_id carry no foreign key
  // to the other tables, so the routes check those links against the loaded board before they
  // write. Amounts are whole cents in INTEGER columns and dates are TEXT. The person_id indexes
  // serve lookups of one person's mentions or gifts within an account.
  return {
      {8,
       "the gift board",
       {
           R"(CREATE TABLE gift_people (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                name TEXT NOT NULL,
                relation TEXT,
                birth_day INTEGER,
                birth_month INTEGER,
                birth_year INTEGER,
                color TEXT,
                hobbies TEXT,
                interests TEXT,
                sizes TEXT,
                notes TEXT,
                position INTEGER NOT NULL,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              ))",
           R"(CREATE TABLE gift_mentions (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                person_id TEXT NOT NULL,
                text TEXT NOT NULL,
                noted_on TEXT NOT NULL,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              ))",
           "CREATE INDEX gift_mentions_person ON gift_mentions(user_id, person_id)",
           R"(CREATE TABLE gift_occasions (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                name TEXT NOT NULL,
                date TEXT,
                budget_cents INTEGER,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              ))",
           R"(CREATE TABLE gift_gifts (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                title TEXT NOT NULL,
                person_id TEXT,
                occasion_id TEXT,
                link TEXT,
                price_cents INTEGER,
                status TEXT NOT NULL,
                given_on TEXT,
                note TEXT,
                booked_at TEXT,
                position INTEGER NOT NULL,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              ))",
           "CREATE INDEX gift_gifts_person ON gift_gifts(user_id, person_id)",
           // Only deleted rows are indexed, so live writes pay nothing for these.
           "CREATE INDEX gift_people_tombstones ON gift_people(deleted_at) WHERE deleted_at IS "
           "NOT NULL",
           "CREATE INDEX gift_mentions_tombstones ON gift_mentions(deleted_at) WHERE deleted_at "
           "IS NOT NULL",
           "CREATE INDEX gift_occasions_tombstones ON gift_occasions(deleted_at) WHERE "
           "deleted_at IS NOT NULL",
           "CREATE INDEX gift_gifts_tombstones ON gift_gifts(deleted_at) WHERE deleted_at IS "
           "NOT NULL",
       }},
  };
}

}  // namespace qm::gifts
