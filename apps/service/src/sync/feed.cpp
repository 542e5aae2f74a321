/*
 * Serves one account's change feed in pages keyed by change stamp, and lists the purge sweeps for
 * old replay records, tombstones and activity events. read_changes first finds a cut stamp so that
 * a page holds about page_rows rows across all registered tables. It then reads each table up to
 * and including that stamp and checks whether any row lies past it. The account's clock from
 * last_stamp supplies the cursor when nothing remains.
 */
#include "sync/feed.hpp"

#include "base/util/clock.hpp"
#include "sync/clock.hpp"
#include "sync/idempotency.hpp"

namespace qm::sync {

std::vector<purge::Sweep> purge_sweeps(const FeedRegistry& feed) {
  // Each sweep gets a function rather than a value, so the cutoff is computed from now when the
  // sweep runs, not when the list is built.
  auto before = [](auto keep) {
    return [keep] {
      return std::vector<db::Value>{util::format_utc(
          util::now() - std::chrono::duration_cast<std::chrono::milliseconds>(keep))};
    };
  };
  std::vector<purge::Sweep> out;
  out.push_back({"replay records", "idempotency_keys", "user_id, mutation_id", "created_at < ?",
                 before(std::chrono::days(kMutationIdDays))});
  for (const auto& t : feed.tables()) {
    out.push_back({t.name + " tombstones", t.name, "user_id, id",
                   "deleted_at IS NOT NULL AND deleted_at < ?", before(kTombstoneKeep)});
  }
  out.push_back({"activity events", "activity_events", "user_id, id", "occurred_at < ?",
                 before(kTombstoneKeep)});
  return out;
}

ChangePage read_changes(db::Session& s, const FeedRegistry& feed, const std::string& user_id,
                        const std::string& since, std::size_t page_rows) {
  ChangePage page;
  const auto clock = last_stamp(s, user_id);
  // The bootstrap cursor returns no rows, only the account's current clock, so a device starts
  // following the feed from now.
  if (since >= kBootstrapCursor) {
    page.next_since = clock;
    return page;
  }
  // Table names come from the registry, never from the request.
  std::string stamps;
  std::vector<db::Value> params;
  for (const auto& t : feed.tables()) {
    if (!stamps.empty()) stamps += " UNION ALL ";
    stamps += "SELECT updated_at FROM " + t.name + " WHERE user_id = ? AND updated_at > ?";
    params.emplace_back(user_id);
    params.emplace_back(since);
  }
  std::optional<std::string> cut;
  if (!stamps.empty()) {
    // OFFSET page_rows - 1 picks the stamp of the page_rows-th oldest change across all tables,
    // e.g. the 500th; with fewer changes no row comes back, there is no cut and everything after
    // `since` is read.
    params.emplace_back(static_cast<std::int64_t>(page_rows) - 1);
    auto row = s.query_one(
        "SELECT updated_at FROM (" + stamps + ") AS stamps ORDER BY updated_at LIMIT 1 OFFSET ?",
        params);
    if (row) cut = row->text(0);
  }
  for (const auto& t : feed.tables()) {
    std::vector<db::Value> p{user_id, since};
    std::string sql =
        "SELECT " + t.columns + " FROM " + t.name + " WHERE user_id = ? AND updated_at > ?";
    if (cut) {
      // Every row sharing the cut stamp is included, so a page can exceed page_rows when many rows
      // were written together.
      sql += " AND updated_at <= ?";
      p.emplace_back(*cut);
    }
    sql += " ORDER BY updated_at, id";
    boost::json::array rows;
    for (const auto& r : s.query(sql, p)) rows.push_back(t.shape(r));
    if (!rows.empty()) page.data[t.name] = std::move(rows);
  }
  // Without a cut every row after `since` was already read, so there can be no more.
  if (cut) {
    for (const auto& t : feed.tables()) {
      if (s.query_one("SELECT 1 FROM " + t.name + " WHERE user_id = ? AND updated_at > ? LIMIT 1",
                      {user_id, *cut})) {
        page.has_more = true;
        break;
      }
    }
  }
  // When more remain, the next page starts after the cut; otherwise the cursor moves to the
  // account's clock, never back past `since`.
  page.next_since = page.has_more ? *cut : std::max(clock, since);
  return page;
}

}  // namespace qm::sync
