#pragma once

#include <optional>
#include <string>

#include "db/database.hpp"

namespace qm::sync {

// What a mutation id was answered the first time.
struct StoredAnswer {
  std::string method;
  std::string path;
  unsigned status = 0;
  std::string body;
};

inline constexpr int kMutationIdDays = 30;

std::optional<StoredAnswer> find_answer(db::Session& s, const std::string& user_id,
                                        const std::string& mutation_id);
void store_answer(db::Session& s, const std::string& user_id, const std::string& mutation_id,
                  const StoredAnswer& answer);
// Forgets ids older than the retention period.
void prune_answers(db::Session& s);

// Whether an answer with this status is final and replayed for a repeat.
// Sign-in trouble and rate limits are not: the same mutation may succeed later.
bool is_final_status(unsigned status);

}  // namespace qm::sync
