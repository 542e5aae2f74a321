#pragma once

#include <boost/json.hpp>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "base/db/database.hpp"
#include "purge/purge_job.hpp"

namespace qm::sync {

// One table of the change feed. `columns` is the select list (ending with
// updated_at and deleted_at as the domain's shape expects) and `shape` turns a
// row into the same record the tool's own read answers.
struct FeedTable {
  std::string name;
  std::string columns;
  std::function<boost::json::object(const db::Row&)> shape;
};

class FeedRegistry {
 public:
  void add(FeedTable table) { tables_.push_back(std::move(table)); }
  const std::vector<FeedTable>& tables() const { return tables_; }

 private:
  std::vector<FeedTable> tables_;
};

struct ChangePage {
  boost::json::object data;  // table name -> rows
  std::string next_since;
  bool has_more = false;
};

inline constexpr std::size_t kFeedPageRows = 500;
// Tombstones stay this long, so a device that was away for a year still learns
// of every delete; activity events are kept as long.
inline constexpr auto kTombstoneKeep = std::chrono::days(400);
inline constexpr const char* kBootstrapCursor = "9999-12-31T00:00:00.000Z";

// Rows of `user_id` changed after `since` (a normalised stamp). A page never
// ends inside one stamp: rows written together travel together.
// Tombstones of every feed table and activity events past kTombstoneKeep.
std::vector<purge::Sweep> purge_sweeps(const FeedRegistry& feed);

ChangePage read_changes(db::Session& s, const FeedRegistry& feed, const std::string& user_id,
                        const std::string& since, std::size_t page_rows = kFeedPageRows);

}  // namespace qm::sync
