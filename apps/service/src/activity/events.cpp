#include "activity/events.hpp"

#include "base/crypto/crypto.hpp"

namespace qm::activity {

namespace json = boost::json;

namespace {

const char* const kEventColumns = "id, kind, occurred_at, data, created_at, updated_at, deleted_at";

json::object event_json(const db::Row& r) {
  boost::system::error_code ec;
  auto data = json::parse(r.text(3), ec);
  const auto deleted_at = r.optional_text(6);
  return {{"id", r.text(0)},
          {"kind", r.text(1)},
          {"occurred_at", r.text(2)},
          {"data", ec ? json::value(json::object{}) : std::move(data)},
          {"created_at", r.text(4)},
          {"updated_at", r.text(5)},
          {"deleted_at", deleted_at ? json::value(*deleted_at) : json::value(nullptr)}};
}

}  // namespace

void record_event(db::Session& s, const std::string& user, const std::string& kind,
                  json::object data, const std::string& stamp) {
  s.execute(
      "INSERT INTO activity_events (id, user_id, kind, occurred_at, data, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)",
      {crypto::new_uuid_v7(), user, kind, stamp, json::serialize(data), stamp, stamp});
}

void register_feed(sync::FeedRegistry& feed) {
  feed.add({"activity_events", kEventColumns, event_json});
}

}  // namespace qm::activity
