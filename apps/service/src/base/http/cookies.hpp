#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::http {

// The value of cookie `name` in a Cookie header, as sent (not decoded).
std::optional<std::string> read_cookie(std::string_view header, std::string_view name);

// Where the service's cookies apply, the same for all of them: set once at start.
struct CookieScope {
  bool secure = false;
  std::string domain;             // empty: the service's host alone
  std::string same_site = "Lax";  // Lax, Strict or None
};

struct CookieOptions {
  bool http_only = true;
  std::optional<long> max_age;  // seconds; none makes a browser-session cookie
};

// A Set-Cookie value with Path=/ and the scope's attributes. The value must be URL-safe.
std::string set_cookie(std::string_view name, std::string_view value, const CookieScope& scope,
                       const CookieOptions& options);
std::string expire_cookie(std::string_view name, const CookieScope& scope, bool http_only);

}  // namespace qm::http
