/*
 * Reads one cookie from a Cookie header and builds Set-Cookie values, including an expiring one,
 * from the shared CookieScope and per-cookie options.
 */
#include "base/http/cookies.hpp"

namespace qm::http {

// Walks the header one ';'-separated piece at a time, trimming spaces and tabs. The first piece of
// the form name=value wins, and "name=" gives an empty string. A piece whose name only starts with
// `name` is skipped, because the next character must be '='.
std::optional<std::string> read_cookie(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const auto semi = header.find(';');
    auto piece = header.substr(0, semi);
    header = semi == std::string_view::npos ? std::string_view{} : header.substr(semi + 1);
    while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t'))
      piece.remove_prefix(1);
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
    if (piece.size() > name.size() && piece.substr(0, name.size()) == name &&
        piece[name.size()] == '=') {
      return std::string(piece.substr(name.size() + 1));
    }
  }
  return std::nullopt;
}

std::string set_cookie(std::string_view name, std::string_view value, const CookieScope& scope,
                       const CookieOptions& o) {
  // The value is put in as given, neither quoted nor escaped.
  std::string out = std::string(name) + "=" + std::string(value) + "; Path=/";
  if (!scope.domain.empty()) out += "; Domain=" + scope.domain;
  out += "; SameSite=" + scope.same_site;
  if (o.max_age) out += "; Max-Age=" + std::to_string(*o.max_age);
  if (o.http_only) out += "; HttpOnly";
  if (scope.secure) out += "; Secure";
  return out;
}

std::string expire_cookie(std::string_view name, const CookieScope& scope, bool http_only) {
  CookieOptions o;
  o.http_only = http_only;
  // Max-Age=0 with an empty value makes the browser drop the cookie at once.
  o.max_age = 0;
  return set_cookie(name, "", scope, o);
}

}  // namespace qm::http
