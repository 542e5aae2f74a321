#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "base/db/database.hpp"
#include "purge/purge_job.hpp"

namespace qm::auth {

// Browser sessions. The cookie carries a random secret; the table keeps only its
// hash and the hash of the session's CSRF token.
struct SessionRecord {
  std::string id;
  std::optional<std::string> user_id;  // none before sign-in
  std::string csrf_hash;
  bool remember = false;
  std::string expires_at;
  std::string last_seen_at;
  bool stored = true;  // false: a signed pre-sign-in session that has no row
};

struct NewSession {
  SessionRecord record;
  std::string secret;      // goes into the session cookie, never stored
  std::string csrf_token;  // goes into the XSRF-TOKEN cookie
};

inline constexpr auto kAnonymousSessionLife = std::chrono::hours(2);
inline constexpr auto kSessionIdleLife = std::chrono::hours(12);
inline constexpr auto kRememberedSessionLife = std::chrono::days(30);
// A device token nobody used for this long stops working and is removed.
inline constexpr auto kTokenIdleLife = std::chrono::days(180);
// Mail links are kept this long past their expiry, so a late click still reads
// "expired" or "already confirmed" rather than "invalid".
inline constexpr auto kEmailTokenKeep = std::chrono::days(7);

// The key named `name` that every process on this database signs with (the
// pre-sign-in cookies' key, say): made at random by the first process that
// asks, then read by all of them.
std::string shared_key(db::Database& db, const std::string& name);

NewSession create_session(db::Session& s, const std::optional<std::string>& user_id, bool remember);
std::optional<SessionRecord> find_session(db::Session& s, const std::string& secret);
// Moves an idle-limited session's expiry forward; cheap no-op for remembered ones.
void touch_session(db::Session& s, const SessionRecord& session);
void delete_session(db::Session& s, const std::string& session_id);
// `keep`: the one session that stays (the caller's, after a password change).
void delete_user_sessions(db::Session& s, const std::string& user_id, const std::string& keep = {});

// Bearer tokens for the desktop program, named by device.
struct TokenOwner {
  std::string token_id;
  std::string user_id;
  std::optional<std::string> last_used_at;
};
std::string create_api_token(db::Session& s, const std::string& user_id, const std::string& name);
std::optional<TokenOwner> find_api_token(db::Session& s, const std::string& token);
void note_token_use(db::Session& s, const std::string& token_id);
void delete_api_token(db::Session& s, const std::string& token_id);
void delete_user_tokens(db::Session& s, const std::string& user_id, const std::string& keep = {});

// Single-use links sent by mail ("verify" and "reset").
std::string create_email_token(db::Session& s, const std::string& user_id,
                               const std::string& purpose, std::chrono::minutes life);
struct EmailTokenLookup {
  enum class State { valid, expired, used, unknown } state = State::unknown;
  std::string token_id;
  std::string user_id;
};
EmailTokenLookup find_email_token(db::Session& s, const std::string& token,
                                  const std::string& purpose);
void use_email_tokens(db::Session& s, const std::string& user_id, const std::string& purpose);

// Expired sessions, long-unused device tokens and spent mail links.
std::vector<purge::Sweep> purge_sweeps();

}  // namespace qm::auth
