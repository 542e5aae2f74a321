#pragma once

#include <functional>
#include <string>

#include "base/db/database.hpp"
#include "base/http/message.hpp"
#include "base/util/clock.hpp"

namespace qm::sync {

// The change stamp of the running write transaction for `user_id`'s data:
// every row the transaction writes carries it as updated_at (and deleted_at
// for deletions). Stamps of one account only ever grow, in the order their
// transactions commit, so a reader that has seen stamp S has seen every row
// of that account stamped S or earlier: the change feed can use the stamp as
// its cursor without skipping a row (the argument is in clock.cpp).
std::string change_stamp(db::Session& session, const std::string& user_id);

// Holds the account's write lock until the transaction ends. Every write of
// an account's data takes it first: write_account does.
void lock_account(db::Session& session, const std::string& user_id);

// A write transaction over `user_id`'s data, serialised with every other one
// of that account, whichever process runs it. Inside a write that already
// holds this account's lock, `work` simply joins it: no savepoint of its own,
// so when it throws, the caller's transaction or savepoint rolls back (a
// caller that goes on after a failure takes its own savepoint, db.write).
void write_account(db::Database& db, const std::string& user_id,
                   const std::function<void(db::Session&)>& work);

// The time of the action a write records (a completion, a creation): when
// the device queued the change, if it says so, else now. A queued time in the
// future is the service's now; one older than the oldest change a device may
// still hold (the mutation id retention) is not believed either. updated_at
// never uses it: that stays the change stamp.
util::Instant action_time(const std::optional<util::Instant>& queued_at, util::Instant now);
std::string action_time(const http::Request& request);

// The newest stamp handed out so far for the account (for the feed's
// bootstrap answer).
std::string last_stamp(db::Session& session, const std::string& user_id);

}  // namespace qm::sync
