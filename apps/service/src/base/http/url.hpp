#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qm::http {

// Percent-decodes a URL component; '+' becomes a space only when asked (query text).
// Fails on a truncated or non-hex escape.
std::optional<std::string> percent_decode(std::string_view text, bool plus_is_space = false);

// Encodes everything outside the unreserved set.
std::string percent_encode(std::string_view text);

// Splits "a=1&b=2" into decoded pairs; a repeated key keeps its last value.
// Pairs that fail to decode are dropped.
std::map<std::string, std::string> parse_query(std::string_view query);

struct Target {
  std::string path;
  std::string query;
};

// The one spelling of a request path that routing, the idempotency check and
// stored answers all use: empty segments dropped (so "//a//b/" is "/a/b"),
// every segment percent-decoded, and only the characters that would change
// the path's shape ('%', '/', '?', '#') encoded again. Normalising twice
// changes nothing. nullopt for a broken escape.
std::optional<std::string> normalize_path(std::string_view path);

// Splits a request target into its path and raw query text.
Target split_target(std::string_view target);

}  // namespace qm::http
