#include "sync/install.hpp"

namespace qm::sync {

// Replayed documents, and the study links of to-dos, which came in the same
// step; the per-account change clock.
std::vector<db::Migration> migrations() {
  return {
      {4,
       "replayed documents and study links",
       {
           // A write answered with a whole document keeps only the document's
           // kind; a repeat is answered with the document as it stands.
           "ALTER TABLE idempotency_keys ADD COLUMN kind TEXT",
           // Ids are compared lower-cased from now on.
           // Where two ids differ only in case, the lower-case one (else the
           // first) keeps its answer.
           "DELETE FROM idempotency_keys WHERE mutation_id <> lower(mutation_id) AND EXISTS "
           "(SELECT 1 FROM idempotency_keys k WHERE k.user_id = idempotency_keys.user_id AND "
           "lower(k.mutation_id) = lower(idempotency_keys.mutation_id) AND (k.mutation_id = "
           "lower(k.mutation_id) OR k.mutation_id < idempotency_keys.mutation_id))",
           "UPDATE idempotency_keys SET mutation_id = lower(mutation_id) WHERE mutation_id <> "
           "lower(mutation_id)",
           "ALTER TABLE todos ADD COLUMN study_topic_id TEXT",
           "ALTER TABLE todos ADD COLUMN study_topic_name TEXT",
       }},
      {6,
       "a change clock per account",
       {
           // Stamps are handed out per account from now on, each after the
           // newest one handed out so far (see clock.cpp).
           "ALTER TABLE users ADD COLUMN change_clock TEXT",
           "UPDATE users SET change_clock = (SELECT last_stamp FROM sync_clock WHERE id = 1)",
       }},
  };
}

}  // namespace qm::sync
