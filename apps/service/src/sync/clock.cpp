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

std::string last_stamp(db::Session& s) {
  auto row = s.query_one("SELECT last_stamp FROM sync_clock WHERE id = 1", {});
  return row ? row->text(0) : util::format_utc(util::Instant{});
}

std::string change_stamp(db::Session& s) {
  if (s.change_stamp) return *s.change_stamp;
  auto next = util::now();
  if (auto row = s.query_one("SELECT last_stamp FROM sync_clock WHERE id = 1", {})) {
    if (auto last = util::parse_iso(row->text(0))) {
      next = std::max(next, *last + std::chrono::milliseconds(1));
    }
  }
  auto stamp = util::format_utc(next);
  s.execute(
      "INSERT INTO sync_clock (id, last_stamp) VALUES (1, ?) "
      "ON CONFLICT (id) DO UPDATE SET last_stamp = excluded.last_stamp",
      {stamp});
  s.change_stamp = stamp;
  return stamp;
}

}  // namespace qm::sync
