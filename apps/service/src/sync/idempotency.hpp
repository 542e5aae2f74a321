#pragma once

#include <boost/json.hpp>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/db/database.hpp"

namespace qm::sync {

// What a mutation id was answered the first time. An answer that is a whole
// document keeps the document's `kind` and, as its body, only the versions of
// the rows the write changed (sync/answers): a repeat is answered with the
// document as it stands then, or with those versions when it asks for compact
// answers.
struct StoredAnswer {
  std::string method;
  std::string path;
  unsigned status = 0;
  std::string body;
  std::optional<std::string> kind;
};

inline constexpr int kMutationIdDays = 30;

// Mutation ids are compared without regard to letter case.
std::string mutation_key(std::string_view mutation_id);

std::optional<StoredAnswer> find_answer(db::Session& s, const std::string& user_id,
                                        const std::string& mutation_id);
// The stored answers of several mutation ids in one query, keyed by their
// mutation_key; an id without a record is left out.
std::unordered_map<std::string, StoredAnswer> find_answers(
    db::Session& s, const std::string& user_id, const std::vector<std::string>& mutation_ids);
void store_answer(db::Session& s, const std::string& user_id, const std::string& mutation_id,
                  const StoredAnswer& answer);

// The answers a batch deals with: those stored before it, read at once under
// the account's lock, and those its own entries give, kept until the batch
// ends and then written together (store), inside the batch's transaction.
class BatchAnswers {
 public:
  BatchAnswers(db::Session& s, std::string user_id, const std::vector<std::string>& mutation_ids);
  // The id's answer, stored before the batch or given by an earlier entry.
  const StoredAnswer* find(std::string_view mutation_id) const;
  void keep(std::string_view mutation_id, StoredAnswer answer);
  // Writes the answers kept so far, in as few statements as it can.
  void store(db::Session& s);

 private:
  std::string user_;
  std::unordered_map<std::string, StoredAnswer> known_;  // by mutation_key
  std::vector<std::string> kept_;                        // keys of known_ still to write
};

// Whether an answer with this status is final and replayed for a repeat.
// Sign-in trouble and rate limits are not: the same mutation may succeed later.
bool is_final_status(unsigned status);

// Writes whose success answers a whole document (a board, a list) that grows
// with the account's data. Each domain names its documents here.
class ReplayDocuments {
 public:
  // Answers `{"data": …}` as the document stands for `user`, nullopt when it
  // is gone; `path` is the normalised path of the write.
  using Reader = std::function<std::optional<boost::json::object>(
      db::Session&, const std::string& user, std::string_view path)>;
  using Covers = std::function<bool(std::string_view method, std::string_view path)>;

  void add(std::string kind, Covers covers, Reader read);
  // The kind of document a successful write of `method` on `path` answers, if any.
  std::optional<std::string> kind_of(std::string_view method, std::string_view path) const;
  // The document as it stands; `{"data": null}` once it is gone or for a kind
  // no domain names any longer.
  boost::json::object read(db::Session& s, const std::string& kind, const std::string& user,
                           std::string_view path) const;

 private:
  struct Document {
    std::string kind;
    Covers covers;
    Reader read;
  };
  std::vector<Document> documents_;
};

}  // namespace qm::sync
