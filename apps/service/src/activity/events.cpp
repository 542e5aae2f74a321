/*
 * Writes activity events and exposes the activity_events table to the change feed. record_event
 * gives each event a new UUIDv7 id and uses the one stamp for occurred_at, created_at and
 * updated_at. register_feed reads rows through kEventColumns, in which data is typed as JSON.
 */
#include "activity/events.hpp"

#include "base/crypto/crypto.hpp"
#include "base/db/columns.hpp"

namespace qm::activity {

namespace json = boost::json;

namespace {

constexpr db::Column kEventColumns[] = {
    {"id"},
    {"kind"},
    {"occurred_at"},
    {"data", db::Type::json},
    {"created_at"},
    {"updated_at"},
    {"deleted_at", db::Type::text, true},
};

}  // namespace

void record_event(db::Session& s, const std::string& user, const std::string& kind,
                  json::object data, const std::string& stamp) {
  s.execute(
      "INSERT INTO activity_events (id, user_id, kind, occurred_at, data, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)",
      {crypto::new_uuid_v7(), user, kind, stamp, json::serialize(data), stamp, stamp});
}

void register_feed(sync::FeedRegistry& feed) {
  feed.add({"activity_events", db::select_list(kEventColumns),
            [](const db::Row& r) { return db::record(r, kEventColumns); }});
}

}  // namespace qm::activity
