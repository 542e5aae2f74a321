#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::http {

// The value of cookie `name` in a Cookie header, as sent (not decoded).
std::optional<std::string> read_cookie(std::string_view header, std::string_view name);

struct CookieOptions {
  bool http_only = true;
  bool secure = false;
  std::optional<long> max_age;  // seconds; none makes a browser-session cookie
};

// A Set-Cookie value with Path=/ and SameSite=Lax. The value must be URL-safe.
std::string set_cookie(std::string_view name, std::string_view value, const CookieOptions& options);
std::string expire_cookie(std::string_view name, bool secure, bool http_only);

}  // namespace qm::http
