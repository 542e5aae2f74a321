/*
 * Stores the answer of each write under its mutation id so a repeated write can get its first
 * answer back. Keys are the ids with ASCII capitals lowered. BatchAnswers loads the known answers
 * of a whole batch in one query. It collects new ones with keep and writes them with store in
 * multi-row INSERTs whose row counts are powers of two. ReplayDocuments maps a method and path to
 * a document kind and reads that document for a replayed write.
 */
#include "sync/idempotency.hpp"

#include <algorithm>

#include "base/util/clock.hpp"

namespace qm::sync {

// Only ASCII A to Z are folded and every other byte stays as it is: "ABC-1" and "abc-1" are the
// same key.
std::string mutation_key(std::string_view mutation_id) {
  std::string key(mutation_id);
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return key;
}

namespace {

// The column order matches both SELECTs: method, path, status, body, kind; find_answers reads its
// extra mutation_id column separately.
StoredAnswer answer_of(const db::Row& row) {
  return {row.text(0), row.text(1), static_cast<unsigned>(row.integer(2)), row.text(3),
          row.optional_text(4)};
}

}  // namespace

std::optional<StoredAnswer> find_answer(db::Session& s, const std::string& user_id,
                                        const std::string& mutation_id) {
  auto row = s.query_one(
      "SELECT method, path, status, body, kind FROM idempotency_keys WHERE user_id = ? AND "
      "mutation_id = ?",
      {user_id, mutation_key(mutation_id)});
  if (!row) return std::nullopt;
  return answer_of(*row);
}

std::unordered_map<std::string, StoredAnswer> find_answers(
    db::Session& s, const std::string& user_id, const std::vector<std::string>& mutation_ids) {
  std::unordered_map<std::string, StoredAnswer> out;
  // An empty id list returns early, since "IN ()" would not be valid SQL.
  if (mutation_ids.empty()) return out;
  std::string sql =
      "SELECT method, path, status, body, kind, mutation_id FROM idempotency_keys WHERE user_id "
      "= ? AND mutation_id IN (";
  std::vector<db::Value> params{user_id};
  params.reserve(mutation_ids.size() + 1);
  for (const auto& id : mutation_ids) {
    // The first placeholder has no comma; at that point params holds only user_id.
    sql += params.size() == 1 ? "?" : ", ?";
    params.emplace_back(mutation_key(id));
  }
  sql += ")";
  // Keyed by the stored, already lowered id, so callers must look up through mutation_key, as
  // BatchAnswers::find does.
  for (const auto& row : s.query(sql, params)) out.emplace(row.text(5), answer_of(row));
  return out;
}

namespace {

constexpr std::size_t kMaxAnswerRows = 64;

// One statement per count of rows, so each engine keeps it prepared.
const std::string& insert_answers_sql(std::size_t rows) {
  // Built once, and only the slots 1, 2, 4 … 64 are filled; store asks only for those sizes.
  static const auto statements = [] {
    std::vector<std::string> out(kMaxAnswerRows + 1);
    for (std::size_t n = 1; n <= kMaxAnswerRows; n *= 2) {
      out[n] =
          "INSERT INTO idempotency_keys (user_id, mutation_id, method, path, status, body, kind, "
          "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
      for (std::size_t i = 1; i < n; ++i) out[n] += ", (?, ?, ?, ?, ?, ?, ?, ?)";
    }
    return out;
  }();
  return statements.at(rows);
}

void append_answer(std::vector<db::Value>& values, const std::string& user_id,
                   const std::string& key, const StoredAnswer& a, const std::string& now) {
  // Eight values per row, in the column order of the INSERT; an answer without a kind stores NULL.
  values.insert(values.end(), {user_id, key, a.method, a.path, std::int64_t{a.status}, a.body,
                               a.kind ? db::Value(*a.kind) : db::Value(nullptr), now});
}

}  // namespace

void store_answer(db::Session& s, const std::string& user_id, const std::string& mutation_id,
                  const StoredAnswer& a) {
  std::vector<db::Value> values;
  // created_at is the time of storing, which the replay-record purge sweep compares against.
  append_answer(values, user_id, mutation_key(mutation_id), a, util::format_utc(util::now()));
  s.execute(insert_answers_sql(1), values);
}

BatchAnswers::BatchAnswers(db::Session& s, std::string user_id,
                           const std::vector<std::string>& mutation_ids)
    : user_(std::move(user_id)), known_(find_answers(s, user_, mutation_ids)) {}

const StoredAnswer* BatchAnswers::find(std::string_view mutation_id) const {
  const auto found = known_.find(mutation_key(mutation_id));
  return found == known_.end() ? nullptr : &found->second;
}

void BatchAnswers::keep(std::string_view mutation_id, StoredAnswer answer) {
  auto key = mutation_key(mutation_id);
  // An id already known, loaded or kept earlier, is not kept again: the first answer wins and
  // store never inserts the same key twice.
  if (!known_.emplace(key, std::move(answer)).second) return;
  kept_.push_back(std::move(key));
}

void BatchAnswers::store(db::Session& s) {
  const auto now = util::format_utc(util::now());
  std::size_t at = 0;
  std::vector<db::Value> values;
  // In runs of a power of two rows, largest first: 100 answers take three
  // statements (64, 32, 4), and no more than a few forms are ever prepared.
  for (std::size_t run = kMaxAnswerRows; run > 0; run /= 2) {
    while (kept_.size() - at >= run) {
      values.clear();
      values.reserve(run * 8);
      for (std::size_t i = at; i < at + run; ++i) {
        append_answer(values, user_, kept_[i], known_.at(kept_[i]), now);
      }
      s.execute(insert_answers_sql(run), values);
      at += run;
    }
  }
  // Cleared so a second store inserts nothing again; known_ still holds the answers for find.
  kept_.clear();
}

// Statuses 500 and above, and 401, 419 and 429, are not final; e.g. 404 is final, 503 and 429 are
// not.
bool is_final_status(unsigned status) {
  return status < 500 && status != 401 && status != 419 && status != 429;
}

void ReplayDocuments::add(std::string kind, Covers covers, Reader read) {
  documents_.push_back({std::move(kind), std::move(covers), std::move(read)});
}

// The first registered document that covers the request wins, so registration order decides
// overlaps.
std::optional<std::string> ReplayDocuments::kind_of(std::string_view method,
                                                    std::string_view path) const {
  for (const auto& d : documents_) {
    if (d.covers(method, path)) return d.kind;
  }
  return std::nullopt;
}

boost::json::object ReplayDocuments::read(db::Session& s, const std::string& kind,
                                          const std::string& user, std::string_view path) const {
  // Only the first document of the kind is tried; when its reader yields nothing, or no document
  // has this kind, the answer is {"data": null}.
  for (const auto& d : documents_) {
    if (d.kind != kind) continue;
    if (auto document = d.read(s, user, path)) return std::move(*document);
    break;
  }
  return {{"data", nullptr}};
}

}  // namespace qm::sync
