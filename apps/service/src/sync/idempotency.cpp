#include "sync/idempotency.hpp"

#include "util/clock.hpp"

namespace qm::sync {

std::optional<StoredAnswer> find_answer(db::Session& s, const std::string& user_id,
                                        const std::string& mutation_id) {
  auto row = s.query_one(
      "SELECT method, path, status, body FROM idempotency_keys WHERE user_id = ? AND "
      "mutation_id = ?",
      {user_id, mutation_id});
  if (!row) return std::nullopt;
  return StoredAnswer{row->text(0), row->text(1), static_cast<unsigned>(row->integer(2)),
                      row->text(3)};
}

void store_answer(db::Session& s, const std::string& user_id, const std::string& mutation_id,
                  const StoredAnswer& a) {
  s.execute(
      "INSERT INTO idempotency_keys (user_id, mutation_id, method, path, status, body, "
      "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
      {user_id, mutation_id, a.method, a.path, std::int64_t{a.status}, a.body,
       util::format_utc(util::now())});
}

void prune_answers(db::Session& s) {
  s.execute("DELETE FROM idempotency_keys WHERE created_at < ?",
            {util::format_utc(util::now() - std::chrono::days(kMutationIdDays))});
}

bool is_final_status(unsigned status) {
  return status < 500 && status != 401 && status != 419 && status != 429;
}

}  // namespace qm::sync
