/*
 * Builds the compact answers of sync batches: lists of id and updated_at pairs for the rows a
 * write changed. A write that reports itself notes its rows as it runs (note_written into
 * req.written). For any other write, compact_body parses its full JSON answer and collects the
 * pairs with a depth-limited recursive scan, optionally keeping only those carrying the write's
 * stamp. wants_compact reads the batch's choice and refuses unknown values.
 */
#include "sync/answers.hpp"

#include <set>
#include <utility>

#include "base/http/json.hpp"
#include "base/http/problem.hpp"

namespace qm::sync {

namespace json = boost::json;

namespace {

// Level 0 is the answer itself: in {"data": {"items": [{"id", "updated_at"}]}} the row object sits
// at level 3 and is found, one more level of nesting is not.
constexpr int kScanDepth = 3;

void scan(const json::value& value, int level, std::vector<http::RowVersion>& out,
          std::set<std::pair<std::string_view, std::string_view>>& seen) {
  if (level > kScanDepth) return;
  if (const auto* list = value.if_array()) {
    for (const auto& item : *list) scan(item, level + 1, out, seen);
    return;
  }
  const auto* object = value.if_object();
  if (!object) return;
  const auto* id = object->if_contains("id");
  const auto* updated = object->if_contains("updated_at");
  // seen holds views into `value`, so it stays valid only within one versions_in call; a pair that
  // appears twice is listed once, where it was first met.
  if (id && updated && id->is_string() && updated->is_string() &&
      seen.emplace(id->as_string(), updated->as_string()).second) {
    out.push_back({std::string(id->as_string()), std::string(updated->as_string())});
  }
  // The scan goes on into a recorded object's members, so rows nested inside a row are collected
  // too.
  for (const auto& member : *object) scan(member.value(), level + 1, out, seen);
}

}  // namespace

std::vector<http::RowVersion> versions_in(const json::value& value) {
  std::vector<http::RowVersion> out;
  std::set<std::pair<std::string_view, std::string_view>> seen;
  scan(value, 0, out, seen);
  return out;
}

json::object versions_body(const std::vector<http::RowVersion>& rows) {
  json::array list;
  list.reserve(rows.size());
  for (const auto& row : rows) list.push_back({{"id", row.id}, {"updated_at", row.updated_at}});
  return {{"versions", std::move(list)}};
}

void report_written(http::Request& req) {
  req.written.reported = true;
}

void note_written(http::Request& req, std::string id, std::string updated_at) {
  req.written.reported = true;
  req.written.rows.push_back({std::move(id), std::move(updated_at)});
}

http::Response versions_answer(http::Request& req) {
  req.written.reported = true;
  req.answered_versions = true;
  return http::json_body(req, versions_body(req.written.rows));
}

json::object compact_body(const http::Request& req, std::string_view full_body,
                          const std::optional<std::string>& stamp) {
  // Once a write has reported, its full body is not parsed at all, even when it noted no rows.
  if (req.written.reported) return versions_body(req.written.rows);
  boost::system::error_code ec;
  // An empty or unparsable body yields an empty versions list rather than an error.
  const auto full = full_body.empty() ? json::value() : json::parse(full_body, ec);
  auto rows = ec ? std::vector<http::RowVersion>{} : versions_in(full);
  // A whole document lists every row, but only those stamped by this write equal `stamp`; the rest
  // are dropped.
  if (stamp) std::erase_if(rows, [&](const auto& row) { return row.updated_at != *stamp; });
  return versions_body(rows);
}

bool wants_compact(const json::object& batch) {
  const auto* answer = batch.if_contains("answer");
  if (!answer) return false;
  if (answer->is_string() && answer->as_string() == "compact") return true;
  if (answer->is_string() && answer->as_string() == "full") return false;
  // Any other string, or a non-string value, is refused with a problem naming "answer".
  throw http::ProblemError(
      http::validation_failed({{"answer", {"The answer is either \"full\" or \"compact\"."}}}));
}

}  // namespace qm::sync
