/*
 * Builds and checks the cookie of a session that is not signed in yet. issue_anonymous_session
 * writes the prefix, a random nonce, the expiry and a MAC over signed_part, joined by dots, and
 * derives the CSRF token as a second MAC over the nonce. anonymous_csrf_token splits such a
 * cookie, recomputes the MAC with the same key, checks the expiry against `now`, then derives the
 * same CSRF token again. Both sides must build these strings identically, so changing either
 * helper turns every cookie already issued into a forged one.
 */
#include "auth/anonymous_session.hpp"

#include <charconv>

#include "base/crypto/crypto.hpp"

namespace qm::auth {

namespace {

// The different labels here and in csrf_for mean the two MACs are always taken over different
// inputs.
std::string signed_part(std::string_view nonce, std::string_view expiry) {
  std::string out = "anonymous-session|";
  out += nonce;
  out += '|';
  out += expiry;
  return out;
}

std::string csrf_for(std::string_view key, std::string_view nonce) {
  return crypto::mac(key, "anonymous-csrf|" + std::string(nonce));
}

}  // namespace

bool is_anonymous_cookie(std::string_view cookie) {
  return cookie.starts_with(kAnonymousPrefix);
}

AnonymousSession issue_anonymous_session(std::string_view key, std::chrono::sys_seconds now,
                                         std::chrono::seconds life) {
  const auto nonce = crypto::random_token(16);
  // Seconds since the epoch in decimal, e.g. now 1000 plus a life of 3600 gives "4600".
  const auto expiry = std::to_string((now + life).time_since_epoch().count());
  AnonymousSession out;
  out.cookie = std::string(kAnonymousPrefix) + nonce + "." + expiry + "." +
               crypto::mac(key, signed_part(nonce, expiry));
  out.csrf_token = csrf_for(key, nonce);
  return out;
}

std::optional<std::string> anonymous_csrf_token(std::string_view key, std::string_view cookie,
                                                std::chrono::sys_seconds now) {
  // Oversized values are refused before any parsing or MAC work.
  if (!is_anonymous_cookie(cookie) || cookie.size() > 256) return std::nullopt;
  const auto rest = cookie.substr(kAnonymousPrefix.size());
  const auto first = rest.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  // The split uses the first two dots, so everything after the second is the signature.
  const auto second = rest.find('.', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto nonce = rest.substr(0, first);
  const auto expiry = rest.substr(first + 1, second - first - 1);
  const auto signature = rest.substr(second + 1);
  if (nonce.empty()) return std::nullopt;
  // The signature is checked before the expiry is trusted or parsed.
  if (!crypto::constant_time_equal(signature, crypto::mac(key, signed_part(nonce, expiry)))) {
    return std::nullopt;
  }
  long long until = 0;
  const auto [end, ec] = std::from_chars(expiry.data(), expiry.data() + expiry.size(), until);
  // The whole field must be digits, so "4600x" or an empty expiry is refused.
  if (ec != std::errc{} || end != expiry.data() + expiry.size()) return std::nullopt;
  // A cookie stops working at its expiry second: 4600 is refused when now is 4600.
  if (until <= now.time_since_epoch().count()) return std::nullopt;
  return csrf_for(key, nonce);
}

}  // namespace qm::auth
