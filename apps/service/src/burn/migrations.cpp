/*
 * Schema step 13 creates one urn row per account, removed along with the account by the cascading
 * foreign key; both timestamps may be null.
 */
#include "burn/install.hpp"

namespace qm::burn {

std::vector<db::Migration> migrations() {
  return {
      {13,
       "the ash urn",
       {
           R"(CREATE TABLE burn_urns (
                user_id TEXT NOT NULL PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
                released INTEGER NOT NULL,
                last_released_at TEXT,
                in_urn INTEGER NOT NULL,
                capacity INTEGER NOT NULL,
                scattered INTEGER NOT NULL,
                last_scattered_at TEXT,
                updated_at TEXT NOT NULL
              ))",
       }},
  };
}

}  // namespace qm::burn
