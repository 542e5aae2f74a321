#pragma once

#include <string>

#include "base/db/database.hpp"
#include "base/http/message.hpp"
#include "base/util/clock.hpp"

namespace qm::sync {

// The change stamp of the running write transaction: every row the
// transaction writes carries it as updated_at (and deleted_at for deletions).
// Stamps are handed out under the single writer and only ever grow, so a
// reader that has seen stamp S has seen every row stamped S or earlier: the
// change feed can use the stamp as its cursor without skipping a row.
std::string change_stamp(db::Session& session);

// The time of the action a write records (a completion, a creation): when
// the device queued the change, if it says so, else now. A queued time in the
// future is the service's now; one older than the oldest change a device may
// still hold (the mutation id retention) is not believed either. updated_at
// never uses it: that stays the change stamp.
util::Instant action_time(const std::optional<util::Instant>& queued_at, util::Instant now);
std::string action_time(const http::Request& request);

// The newest stamp handed out so far (for the feed's bootstrap answer).
std::string last_stamp(db::Session& session);

}  // namespace qm::sync
