#pragma once

#include <boost/json.hpp>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/db/database.hpp"

namespace qm::sync {

// What a mutation id was answered the first time. An answer that is a whole
// document keeps only the document's `kind` and no body: a repeat is answered
// with the document as it stands then.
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
void store_answer(db::Session& s, const std::string& user_id, const std::string& mutation_id,
                  const StoredAnswer& answer);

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
