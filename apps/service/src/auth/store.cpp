/*
 * Keeps sessions, device tokens, mail-link tokens and shared service keys in the database, storing
 * SHA-256 hashes of every secret handed to a client. The functions take an open db::Session, so
 * routes can join several of them in one transaction; shared_key opens its own write. Timestamps
 * are written by format_utc, and the SQL compares them as text against a cutoff computed from now.
 * purge_sweeps lists the conditions under which expired rows of the three tables are deleted.
 */
#include "auth/store.hpp"

#include "base/crypto/crypto.hpp"
#include "base/util/clock.hpp"

namespace qm::auth {

namespace {

std::string stamp_after(std::chrono::milliseconds d) {
  return util::format_utc(util::now() + d);
}

std::string token_idle_cutoff() {
  return util::format_utc(util::now() -
                          std::chrono::duration_cast<std::chrono::milliseconds>(kTokenIdleLife));
}

// An absent value becomes SQL NULL.
db::Value optional_value(const std::optional<std::string>& v) {
  return v ? db::Value(*v) : db::Value(nullptr);
}

}  // namespace

// The insert does nothing when the name already exists, so the select that follows returns the one
// stored secret whether this call made it or not.
std::string shared_key(db::Database& db, const std::string& name) {
  return db.write_value<std::string>([&](db::Session& s) {
    // Two processes starting together may both try: the first row stays, and
    // both read it back.
    s.execute(
        "INSERT INTO service_keys (name, secret, created_at) VALUES (?, ?, ?) ON CONFLICT (name) "
        "DO NOTHING",
        {name, crypto::random_token(32), util::format_utc(util::now())});
    return s.query_one("SELECT secret FROM service_keys WHERE name = ?", {name})->text(0);
  });
}

NewSession create_session(db::Session& s, const std::optional<std::string>& user_id,
                          bool remember) {
  NewSession out;
  out.secret = crypto::random_token();
  out.csrf_token = crypto::random_token();
  auto& r = out.record;
  r.id = crypto::new_uuid_v7();
  r.user_id = user_id;
  r.csrf_hash = crypto::sha256_hex(out.csrf_token);
  r.remember = remember;
  // Example: no user gives 2 h; a signed-in session with remember gives 30 days; without remember
  // it gives 12 h, which touch_session pushes forward on use.
  const auto life =
      !user_id   ? std::chrono::duration_cast<std::chrono::milliseconds>(kAnonymousSessionLife)
      : remember ? std::chrono::duration_cast<std::chrono::milliseconds>(kRememberedSessionLife)
                 : std::chrono::duration_cast<std::chrono::milliseconds>(kSessionIdleLife);
  const auto now = util::format_utc(util::now());
  r.expires_at = stamp_after(life);
  r.last_seen_at = now;
  // Only the hash of the secret is inserted; the plain secret leaves through the returned
  // NewSession.
  s.execute(
      "INSERT INTO sessions (id, user_id, secret_hash, csrf_hash, remember, expires_at, "
      "last_seen_at, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {r.id, optional_value(user_id), crypto::sha256_hex(out.secret), r.csrf_hash,
       std::int64_t{remember ? 1 : 0}, r.expires_at, now, now, now});
  return out;
}

std::optional<SessionRecord> find_session(db::Session& s, const std::string& secret) {
  // The LEFT JOIN lets anonymous sessions through while still dropping sessions of soft-deleted
  // users; expired and soft-deleted sessions are never returned.
  auto row = s.query_one(
      "SELECT s.id, s.user_id, s.csrf_hash, s.remember, s.expires_at, s.last_seen_at "
      "FROM sessions s LEFT JOIN users u ON u.id = s.user_id "
      "WHERE s.secret_hash = ? AND s.expires_at > ? AND s.deleted_at IS NULL "
      "AND (s.user_id IS NULL OR u.deleted_at IS NULL)",
      {crypto::sha256_hex(secret), util::format_utc(util::now())});
  if (!row) return std::nullopt;
  return SessionRecord{row->text(0),         row->optional_text(1), row->text(2),
                       row->integer(3) != 0, row->text(4),          row->text(5)};
}

void touch_session(db::Session& s, const SessionRecord& session) {
  // Remembered and anonymous sessions keep their fixed expiry; only signed-in idle-limited ones
  // slide.
  if (session.remember || !session.user_id) return;
  // Example: a session seen at 09:00 now expires at 21:00, twelve hours from that use.
  s.execute("UPDATE sessions SET expires_at = ?, last_seen_at = ?, updated_at = ? WHERE id = ?",
            {stamp_after(kSessionIdleLife), util::format_utc(util::now()),
             util::format_utc(util::now()), session.id});
}

void delete_session(db::Session& s, const std::string& session_id) {
  s.execute("DELETE FROM sessions WHERE id = ?", {session_id});
}

void delete_user_sessions(db::Session& s, const std::string& user_id, const std::string& keep) {
  // With the default empty keep, every session of the user matches.
  s.execute("DELETE FROM sessions WHERE user_id = ? AND id <> ?", {user_id, keep});
}

std::string create_api_token(db::Session& s, const std::string& user_id, const std::string& name) {
  // The "qm_" prefix is part of the token, and of the hashed value.
  const auto token = "qm_" + crypto::random_token();
  const auto now = util::format_utc(util::now());
  s.execute(
      "INSERT INTO api_tokens (id, user_id, token_hash, name, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?)",
      {crypto::new_uuid_v7(), user_id, crypto::sha256_hex(token), name, now, now});
  return token;
}

std::optional<TokenOwner> find_api_token(db::Session& s, const std::string& token) {
  // A token is found only if its user is live and it was used or created after the 180-day idle
  // cutoff, the same cutoff its sweep uses.
  auto row = s.query_one(
      "SELECT t.id, t.user_id, t.last_used_at FROM api_tokens t JOIN users u ON u.id = t.user_id "
      "WHERE t.token_hash = ? AND t.deleted_at IS NULL AND u.deleted_at IS NULL "
      "AND coalesce(t.last_used_at, t.created_at) > ?",
      {crypto::sha256_hex(token), token_idle_cutoff()});
  if (!row) return std::nullopt;
  return TokenOwner{row->text(0), row->text(1), row->optional_text(2)};
}

void note_token_use(db::Session& s, const std::string& token_id) {
  const auto now = util::format_utc(util::now());
  s.execute("UPDATE api_tokens SET last_used_at = ? WHERE id = ?", {now, token_id});
}

void delete_api_token(db::Session& s, const std::string& token_id) {
  s.execute("DELETE FROM api_tokens WHERE id = ?", {token_id});
}

void delete_user_tokens(db::Session& s, const std::string& user_id, const std::string& keep) {
  s.execute("DELETE FROM api_tokens WHERE user_id = ? AND id <> ?", {user_id, keep});
}

std::string create_email_token(db::Session& s, const std::string& user_id,
                               const std::string& purpose, std::chrono::minutes life) {
  const auto token = crypto::random_token();
  const auto now = util::format_utc(util::now());
  s.execute(
      "INSERT INTO email_tokens (id, user_id, purpose, token_hash, expires_at, created_at, "
      "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
      {crypto::new_uuid_v7(), user_id, purpose, crypto::sha256_hex(token),
       stamp_after(std::chrono::duration_cast<std::chrono::milliseconds>(life)), now, now});
  return token;
}

EmailTokenLookup find_email_token(db::Session& s, const std::string& token,
                                  const std::string& purpose) {
  auto row = s.query_one(
      "SELECT id, user_id, expires_at, used_at FROM email_tokens WHERE token_hash = ? AND purpose "
      "= ?",
      {crypto::sha256_hex(token), purpose});
  EmailTokenLookup out;
  // No matching row leaves the state unknown with empty ids.
  if (!row) return out;
  out.token_id = row->text(0);
  out.user_id = row->text(1);
  // Used outranks expired, so an old link that already worked is reported as used.
  if (!row->is_null(3))
    out.state = EmailTokenLookup::State::used;
  else if (row->text(2) <= util::format_utc(util::now()))
    out.state = EmailTokenLookup::State::expired;
  else
    out.state = EmailTokenLookup::State::valid;
  return out;
}

void use_email_tokens(db::Session& s, const std::string& user_id, const std::string& purpose) {
  const auto now = util::format_utc(util::now());
  // Every unused link of this purpose for the user is marked, not only the clicked one.
  s.execute(
      "UPDATE email_tokens SET used_at = ?, updated_at = ? WHERE user_id = ? AND purpose = ? AND "
      "used_at IS NULL",
      {now, now, user_id, purpose});
}

std::vector<purge::Sweep> purge_sweeps() {
  auto now = [] { return std::vector<db::Value>{util::format_utc(util::now())}; };
  return {
      {"sessions", "sessions", "id", "expires_at < ?", now},
      {"device tokens", "api_tokens", "id", "coalesce(last_used_at, created_at) < ?",
       [] { return std::vector<db::Value>{token_idle_cutoff()}; }},
      {"mail links", "email_tokens", "id", "expires_at < ?",
       [] {
         // Mail links stay kEmailTokenKeep past expiry, so a late click can still find them and
         // read as expired or used.
         return std::vector<db::Value>{util::format_utc(
             util::now() - std::chrono::duration_cast<std::chrono::milliseconds>(kEmailTokenKeep))};
       }},
  };
}

}  // namespace qm::auth
