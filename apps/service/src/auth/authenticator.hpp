#pragma once

#include <optional>
#include <string>

#include "auth/store.hpp"
#include "base/db/database.hpp"
#include "base/http/cookies.hpp"
#include "base/http/message.hpp"

namespace qm::auth {

inline constexpr const char* kSessionCookie = "quillmoor_session";
inline constexpr const char* kCsrfCookie = "XSRF-TOKEN";

// Who is calling: a browser session (cookie mode) or a device token (bearer
// mode). A request that presents a bearer token is judged by it alone, and
// requests from the desktop origin never use cookies.
struct CallerState {
  bool bearer_presented = false;
  bool cookies_ignored = false;
  bool session_cookie_present = false;
  std::optional<SessionRecord> session;
  std::optional<TokenOwner> token;

  std::optional<std::string> user_id() const {
    if (bearer_presented) return token ? std::optional(token->user_id) : std::nullopt;
    if (session && session->user_id) return session->user_id;
    return std::nullopt;
  }
};

class Authenticator {
 public:
  // `signing_key` signs the cookies of sessions that are not signed in yet.
  Authenticator(db::Database& db, http::CookieScope cookie_scope, std::string desktop_origin,
                std::string signing_key);

  // Resolved once per request and kept on it.
  const CallerState& caller(http::Request& req);
  // The signed-in account's id, or a 401 problem.
  std::string require_user(http::Request& req);
  // For writes: a request riding on a session cookie must repeat the session's
  // CSRF token in X-XSRF-TOKEN, else 419.
  void check_csrf(http::Request& req);
  // For cookie-mode sign-in routes: a session (from /sanctum/csrf-cookie) must exist.
  // Callers that sent no session cookie at all are judged by has_cookie_session.
  const SessionRecord& require_session(http::Request& req);

  const http::CookieScope& cookie_scope() const { return cookie_scope_; }
  // Set-Cookie values that start `session` in the browser.
  std::vector<std::string> session_cookies(const NewSession& session) const;
  // Set-Cookie values of a fresh session for someone not signed in yet.
  std::vector<std::string> anonymous_cookies() const;
  // Whether the request rides on this service's session cookie (cookie mode).
  static bool has_cookie_session(const CallerState& state) {
    return !state.bearer_presented && !state.cookies_ignored && state.session_cookie_present;
  }
  std::vector<std::string> cleared_cookies() const;

 private:
  db::Database& db_;
  http::CookieScope cookie_scope_;
  std::string desktop_origin_;
  std::string signing_key_;
};

}  // namespace qm::auth
