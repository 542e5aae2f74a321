#include "sync/idempotency.hpp"

#include <algorithm>

#include "base/util/clock.hpp"

namespace qm::sync {

std::string mutation_key(std::string_view mutation_id) {
  std::string key(mutation_id);
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return key;
}

std::optional<StoredAnswer> find_answer(db::Session& s, const std::string& user_id,
                                        const std::string& mutation_id) {
  auto row = s.query_one(
      "SELECT method, path, status, body, kind FROM idempotency_keys WHERE user_id = ? AND "
      "mutation_id = ?",
      {user_id, mutation_key(mutation_id)});
  if (!row) return std::nullopt;
  return StoredAnswer{row->text(0), row->text(1), static_cast<unsigned>(row->integer(2)),
                      row->text(3), row->optional_text(4)};
}

void store_answer(db::Session& s, const std::string& user_id, const std::string& mutation_id,
                  const StoredAnswer& a) {
  s.execute(
      "INSERT INTO idempotency_keys (user_id, mutation_id, method, path, status, body, kind, "
      "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      {user_id, mutation_key(mutation_id), a.method, a.path, std::int64_t{a.status},
       a.kind ? std::string() : a.body, a.kind ? db::Value(*a.kind) : db::Value(nullptr),
       util::format_utc(util::now())});
}

bool is_final_status(unsigned status) {
  return status < 500 && status != 401 && status != 419 && status != 429;
}

void ReplayDocuments::add(std::string kind, Covers covers, Reader read) {
  documents_.push_back({std::move(kind), std::move(covers), std::move(read)});
}

std::optional<std::string> ReplayDocuments::kind_of(std::string_view method,
                                                    std::string_view path) const {
  for (const auto& d : documents_) {
    if (d.covers(method, path)) return d.kind;
  }
  return std::nullopt;
}

boost::json::object ReplayDocuments::read(db::Session& s, const std::string& kind,
                                          const std::string& user, std::string_view path) const {
  for (const auto& d : documents_) {
    if (d.kind != kind) continue;
    if (auto document = d.read(s, user, path)) return std::move(*document);
    break;
  }
  return {{"data", nullptr}};
}

}  // namespace qm::sync
