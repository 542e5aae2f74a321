#pragma once

#include <boost/json.hpp>
#include <string>

#include "base/db/database.hpp"
#include "sync/feed.hpp"

namespace qm::activity {

// Records what happened to one of the account's things, for its activity
// feed. Written in the same transaction as the change it tells of, with the
// change's stamp.
void record_event(db::Session& s, const std::string& user, const std::string& kind,
                  boost::json::object data, const std::string& stamp);

// The events in the change feed.
void register_feed(sync::FeedRegistry& feed);

}  // namespace qm::activity
