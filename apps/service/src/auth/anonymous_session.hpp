#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace qm::auth {

// The session of someone not yet signed in lives only in its cookie: a random
// nonce and an expiry, signed with the service key. Its CSRF token is derived
// from the nonce, so checking a write needs no stored row and a flood of
// anonymous visits costs the database nothing.
struct AnonymousSession {
  std::string cookie;      // the session cookie's value
  std::string csrf_token;  // the XSRF-TOKEN cookie's value
};

inline constexpr std::string_view kAnonymousPrefix = "anon.";

bool is_anonymous_cookie(std::string_view cookie);

AnonymousSession issue_anonymous_session(std::string_view key, std::chrono::sys_seconds now,
                                         std::chrono::seconds life);

// The CSRF token that belongs to a cookie made by issue_anonymous_session with
// the same key, or nullopt when the cookie is forged, malformed or expired.
std::optional<std::string> anonymous_csrf_token(std::string_view key, std::string_view cookie,
                                                std::chrono::sys_seconds now);

}  // namespace qm::auth
