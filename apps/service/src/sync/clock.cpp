#include "sync/clock.hpp"

#include <algorithm>

#include "base/util/clock.hpp"
#include "sync/idempotency.hpp"

namespace qm::sync {

util::Instant action_time(const std::optional<util::Instant>& queued_at, util::Instant now) {
  if (!queued_at || *queued_at < now - std::chrono::days(kMutationIdDays)) return now;
  return std::min(*queued_at, now);
}

std::string action_time(const http::Request& request) {
  return util::format_utc(action_time(request.queued_at, util::now()));
}

// Why one lock per account keeps the feed whole with several writers:
//
// The feed is read per account and its cursor is a change stamp: a page hands
// out the rows stamped after the cursor, and the next page starts after the
// newest stamp seen. That skips nothing only if no row with a smaller stamp
// than one already read can become visible later, that is if each account's
// transactions become visible in the order of their stamps.
//
// One SQLite file has a single writer, so that holds by itself. Where writers
// run side by side (several processes on PostgreSQL), every account-scoped
// write first locks the account's row (lock_account) and keeps that lock
// until it commits. So the account's write transactions run one after the
// other. A stamp is handed out inside that lock and is later than the
// account's clock, which the previous transaction moved and committed before
// this one got the lock (read committed: the locked read sees the newest
// committed row). Hence the account's stamps grow in commit order, and a
// reader's snapshot that holds some stamp S of the account holds every
// earlier one too: the server makes a transaction visible before it drops
// its locks. Other accounts never wait for this lock.
void lock_account(db::Session& s, const std::string& user_id) {
  s.query("SELECT id FROM users WHERE id = ?" + std::string(s.row_lock()), {user_id});
}

std::string last_stamp(db::Session& s, const std::string& user_id) {
  auto row = s.query_one("SELECT change_clock FROM users WHERE id = ?", {user_id});
  return row && !row->is_null(0) ? row->text(0) : util::format_utc(util::Instant{});
}

std::string change_stamp(db::Session& s, const std::string& user_id) {
  if (s.change_stamp && s.change_stamp->account == user_id) return s.change_stamp->value;
  auto next = util::now();
  auto row = s.query_one("SELECT change_clock FROM users WHERE id = ?" + std::string(s.row_lock()),
                         {user_id});
  if (row && !row->is_null(0)) {
    if (auto last = util::parse_iso(row->text(0))) {
      next = std::max(next, *last + std::chrono::milliseconds(1));
    }
  }
  auto stamp = util::format_utc(next);
  s.execute("UPDATE users SET change_clock = ? WHERE id = ?", {stamp, user_id});
  s.change_stamp = db::Session::Stamp{user_id, stamp};
  return stamp;
}

void write_account(db::Database& db, const std::string& user_id,
                   const std::function<void(db::Session&)>& work) {
  if (auto* running = db.writing(); running && running->locked_account == user_id) {
    work(*running);
    return;
  }
  db.write([&](db::Session& s) {
    if (s.locked_account != user_id) {
      lock_account(s, user_id);
      s.locked_account = user_id;
    }
    work(s);
  });
}

}  // namespace qm::sync
