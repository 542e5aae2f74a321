#include "pocket/install.hpp"

namespace qm::pocket {

// The pocket: loose lines waiting to be sorted into the tools.
std::vector<db::Migration> migrations() {
  return {
      {14,
       "the pocket",
       {
           R"(CREATE TABLE pocket_items (
                id TEXT NOT NULL,
                user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
                text TEXT NOT NULL,
                kept_at TEXT,
                sorted_into TEXT,
                created_at TEXT NOT NULL,
                updated_at TEXT NOT NULL,
                deleted_at TEXT,
                PRIMARY KEY (user_id, id)
              ))",
           // Only rows on their way out are indexed, for the purge.
           "CREATE INDEX pocket_items_deleted ON pocket_items(deleted_at) WHERE deleted_at IS "
           "NOT NULL",
           "CREATE INDEX pocket_items_sorted ON pocket_items(updated_at) WHERE sorted_into IS "
           "NOT NULL AND deleted_at IS NULL",
       }},
  };
}

}  // namespace qm::pocket
