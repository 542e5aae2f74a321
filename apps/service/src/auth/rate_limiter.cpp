/*
 * Counts attempts per hashed key in the rate_limit_hits table, so every process using the database
 * sees the same counts. hit runs inside a write transaction locked on the key: it prunes the key's
 * rows at or before the window start, asks full_for whether the rows left reach the limit, and
 * inserts a new row only when they do not. check asks the same question without writing, and clear
 * drops every row of the key. The sweep removes rows of keys that are never hit again.
 */
#include "auth/rate_limiter.hpp"

#include "base/crypto/crypto.hpp"
#include "base/util/clock.hpp"

namespace qm::auth {

namespace {

// Longer than every window in limits.hpp.
constexpr auto kLongestWindow = std::chrono::hours(2);

// The window's start: rows stamped at or before it no longer count.
std::string since(std::chrono::seconds window) {
  return util::format_utc(util::now() -
                          std::chrono::duration_cast<std::chrono::milliseconds>(window));
}

// Seconds until the oldest attempt in the window leaves it, at least one.
std::optional<long> full_for(db::Session& s, const std::string& key_hash, std::size_t limit,
                             std::chrono::seconds window) {
  auto row =
      s.query_one("SELECT count(*), min(at) FROM rate_limit_hits WHERE key_hash = ? AND at > ?",
                  {key_hash, since(window)});
  // No row, fewer rows than the limit, or a null min(at) all mean there is still room.
  if (!row || row->integer(0) < static_cast<std::int64_t>(limit) || row->is_null(1)) {
    return std::nullopt;
  }
  const auto oldest = util::parse_iso(row->text(1));
  // An oldest stamp that cannot be parsed still answers "full", with the shortest wait.
  if (!oldest) return 1;
  // Example: window 60 s, oldest counted attempt 50 s ago, so oldest + 60 s - now = 10 s to wait;
  // rounding up and the floor of one keep the answer from ever being zero.
  const auto seconds =
      std::chrono::ceil<std::chrono::seconds>(*oldest + window - util::now()).count();
  return seconds < 1 ? 1 : static_cast<long>(seconds);
}

}  // namespace

std::optional<long> RateLimiter::hit(const std::string& key, std::size_t limit,
                                     std::chrono::seconds window) {
  const auto key_hash = crypto::sha256_hex(key);
  return db_.write_value<std::optional<long>>([&](db::Session& s) -> std::optional<long> {
    // Two processes counting one key at once would both see room for one more.
    s.lock_transaction("rate-limit:" + key_hash);
    // Pruning under the lock keeps each active key's rows bounded by its limit.
    s.execute("DELETE FROM rate_limit_hits WHERE key_hash = ? AND at <= ?",
              {key_hash, since(window)});
    if (auto wait = full_for(s, key_hash, limit, window)) return wait;
    s.execute("INSERT INTO rate_limit_hits (id, key_hash, at) VALUES (?, ?, ?)",
              {crypto::new_uuid_v7(), key_hash, util::format_utc(util::now())});
    return std::nullopt;
  });
}

std::optional<long> RateLimiter::check(const std::string& key, std::size_t limit,
                                       std::chrono::seconds window) {
  const auto key_hash = crypto::sha256_hex(key);
  return db_.read_value<std::optional<long>>(
      [&](db::Session& s) { return full_for(s, key_hash, limit, window); });
}

void RateLimiter::clear(const std::string& key) {
  const auto key_hash = crypto::sha256_hex(key);
  db_.write([&](db::Session& s) {
    s.execute("DELETE FROM rate_limit_hits WHERE key_hash = ?", {key_hash});
  });
}

// The cutoff is computed afresh each time the sweep runs, from kLongestWindow.
std::vector<purge::Sweep> rate_limit_sweeps() {
  return {
      {"sign-in attempts", "rate_limit_hits", "id", "at < ?", [] {
         return std::vector<db::Value>{util::format_utc(
             util::now() - std::chrono::duration_cast<std::chrono::milliseconds>(kLongestWindow))};
       }}};
}

}  // namespace qm::auth
