/*
 * Works out who sent a request and enforces the cookie-mode checks. caller resolves a CallerState
 * once and caches it in req.auth, so require_user, check_csrf and require_session share one
 * lookup. A bearer header decides alone, a desktop-origin request skips cookies, an anonymous
 * cookie is checked by its signature without a row, and any other cookie is looked up as a stored
 * session. The cookie builders emit the session and XSRF-TOKEN pair for a new, anonymous or
 * signed-out browser.
 */
#include "auth/authenticator.hpp"

#include <any>

#include "auth/anonymous_session.hpp"
#include "base/crypto/crypto.hpp"
#include "base/http/cookies.hpp"
#include "base/http/problem.hpp"
#include "base/util/clock.hpp"

namespace qm::auth {

namespace bh = boost::beast::http;

namespace {

std::chrono::sys_seconds now_seconds() {
  return std::chrono::time_point_cast<std::chrono::seconds>(util::now());
}

}  // namespace

Authenticator::Authenticator(db::Database& db, http::CookieScope cookie_scope,
                             std::string desktop_origin, std::string signing_key)
    : db_(db),
      cookie_scope_(std::move(cookie_scope)),
      desktop_origin_(std::move(desktop_origin)),
      signing_key_(std::move(signing_key)) {}

const CallerState& Authenticator::caller(http::Request& req) {
  // The pointer form of any_cast yields null when req.auth holds no CallerState yet.
  if (auto* cached = std::any_cast<CallerState>(&req.auth)) return *cached;
  CallerState state;
  const auto authorization = req.header(bh::field::authorization);
  // A header of exactly "Bearer " is not more than 7 characters, so it falls through to cookie
  // handling.
  if (authorization.size() > 7 &&
      (authorization.substr(0, 7) == "Bearer " || authorization.substr(0, 7) == "bearer ")) {
    state.bearer_presented = true;
    const std::string token(authorization.substr(7));
    // bearer_presented stays true even if no token matches, so user_id is empty and cookies are
    // never consulted.
    state.token = db_.read_value<std::optional<TokenOwner>>(
        [&](db::Session& s) { return find_api_token(s, token); });
    // Last use is kept to within a few minutes, not written on every call.
    if (state.token &&
        (!state.token->last_used_at ||
         *state.token->last_used_at < util::format_utc(util::now() - std::chrono::minutes(5)))) {
      db_.write([&](db::Session& s) { note_token_use(s, state.token->token_id); });
    }
  } else {
    // An empty desktop_origin_ turns this off.
    state.cookies_ignored =
        !desktop_origin_.empty() && req.header(bh::field::origin) == desktop_origin_;
    if (!state.cookies_ignored) {
      auto secret = http::read_cookie(req.header(bh::field::cookie), kSessionCookie);
      state.session_cookie_present = secret.has_value() && !secret->empty();
      // A bad or expired anonymous cookie leaves session empty while session_cookie_present is
      // true, so check_csrf refuses its writes.
      if (state.session_cookie_present && is_anonymous_cookie(*secret)) {
        if (auto csrf = anonymous_csrf_token(signing_key_, *secret, now_seconds())) {
          SessionRecord anonymous;
          // Only the hash is kept, so check_csrf compares anonymous and stored sessions the same
          // way.
          anonymous.csrf_hash = crypto::sha256_hex(*csrf);
          anonymous.stored = false;
          state.session = std::move(anonymous);
        }
      } else if (state.session_cookie_present) {
        state.session = db_.read_value<std::optional<SessionRecord>>(
            [&](db::Session& s) { return find_session(s, *secret); });
        // Only signed-in sessions without remember, last seen over ten minutes ago, are touched.
        if (state.session && state.session->user_id && !state.session->remember &&
            state.session->last_seen_at <
                util::format_utc(util::now() - std::chrono::minutes(10))) {
          db_.write([&](db::Session& s) { touch_session(s, *state.session); });
        }
      }
    }
  }
  // The returned reference lives in req.auth, so it stays valid until req.auth is replaced.
  req.auth = std::move(state);
  return std::any_cast<CallerState&>(req.auth);
}

std::string Authenticator::require_user(http::Request& req) {
  auto id = caller(req).user_id();
  if (!id) throw http::ProblemError(http::unauthenticated());
  return *id;
}

void Authenticator::check_csrf(http::Request& req) {
  const auto& state = caller(req);
  // Without a session cookie there is nothing a cross-site form could ride on, so no token is
  // asked for.
  if (state.bearer_presented || state.cookies_ignored || !state.session_cookie_present) return;
  const auto sent = req.header("X-XSRF-TOKEN");
  if (!state.session || sent.empty() ||
      !crypto::constant_time_equal(crypto::sha256_hex(sent), state.session->csrf_hash)) {
    throw http::ProblemError(http::csrf_mismatch());
  }
}

const SessionRecord& Authenticator::require_session(http::Request& req) {
  const auto& state = caller(req);
  // This answers with the same 419 problem as a CSRF mismatch.
  if (state.bearer_presented || state.cookies_ignored || !state.session) {
    throw http::ProblemError(http::csrf_mismatch());
  }
  return *state.session;
}

std::vector<std::string> Authenticator::session_cookies(const NewSession& session) const {
  http::CookieOptions session_cookie;
  // Without remember no max_age is set, so the browser drops both cookies when it closes.
  if (session.record.remember) {
    session_cookie.max_age =
        std::chrono::duration_cast<std::chrono::seconds>(kRememberedSessionLife).count();
  }
  http::CookieOptions csrf_cookie = session_cookie;
  csrf_cookie.http_only = false;  // the page reads it to repeat it in X-XSRF-TOKEN
  return {http::set_cookie(kSessionCookie, session.secret, cookie_scope_, session_cookie),
          http::set_cookie(kCsrfCookie, session.csrf_token, cookie_scope_, csrf_cookie)};
}

std::vector<std::string> Authenticator::anonymous_cookies() const {
  // Neither cookie gets a max_age; the expiry inside the cookie's value bounds its use.
  const auto fresh = issue_anonymous_session(
      signing_key_, now_seconds(),
      std::chrono::duration_cast<std::chrono::seconds>(kAnonymousSessionLife));
  http::CookieOptions session_cookie;
  http::CookieOptions csrf_cookie;
  csrf_cookie.http_only = false;
  return {http::set_cookie(kSessionCookie, fresh.cookie, cookie_scope_, session_cookie),
          http::set_cookie(kCsrfCookie, fresh.csrf_token, cookie_scope_, csrf_cookie)};
}

std::vector<std::string> Authenticator::cleared_cookies() const {
  return {http::expire_cookie(kSessionCookie, cookie_scope_, true),
          http::expire_cookie(kCsrfCookie, cookie_scope_, false)};
}

}  // namespace qm::auth
