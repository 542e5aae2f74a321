/*
 * Turns URL text into the forms the server works with. percent_decode and percent_encode handle
 * single components, and parse_query and normalize_path build on percent_decode. split_target cuts
 * a raw target at its first '?', so the path half can go to normalize_path and the query half to
 * parse_query.
 */
#include "base/http/url.hpp"

#include <algorithm>

namespace qm::http {
namespace {

// Value of one hex digit in either case, or -1 so the caller can reject the escape.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> percent_decode(std::string_view text, bool plus_is_space) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // An escape needs two more characters, so "%4" or a trailing "%" fails instead of being
      // copied.
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = hex_value(text[i + 1]);
      const int lo = hex_value(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // Two digits make one byte, so "%2F" gives '/' and "%00" gives a NUL byte; the result may
      // hold any byte.
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (c == '+' && plus_is_space) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    const bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                            (u >= '0' && u <= '9') || u == '-' || u == '.' || u == '_' || u == '~';
    if (unreserved) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 0x0f]);
    }
  }
  return out;
}

std::map<std::string, std::string> parse_query(std::string_view query) {
  std::map<std::string, std::string> out;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const auto pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    // Empty pairs from "&&" or from a leading or trailing '&' are skipped.
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    auto key = percent_decode(pair.substr(0, eq), true);
    // A pair without '=' gets an empty value: "a=1&b" yields a="1" and b="".
    auto value = percent_decode(eq == std::string_view::npos ? "" : pair.substr(eq + 1), true);
    // A key that decodes to nothing (as in "=x") is dropped, just like a pair with a broken
    // escape.
    if (!key || !value || key->empty()) continue;
    out[*key] = *value;
  }
  return out;
}

std::optional<std::string> normalize_path(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  std::size_t i = 0;
  while (i < path.size()) {
    const auto next = std::min(path.find('/', i), path.size());
    if (next > i) {
      // Segments decode without the '+' rule, so a '+' in a path stays a '+'.
      const auto segment = percent_decode(path.substr(i, next - i));
      if (!segment) return std::nullopt;
      out.push_back('/');
      for (const char c : *segment) {
        // Decoded bytes that would split or end the path are escaped again: "/a%2fb//c" becomes
        // "/a%2Fb/c", keeping the slash inside one segment.
        if (c == '%' || c == '/' || c == '?' || c == '#') {
          out.push_back('%');
          out.push_back(kHex[static_cast<unsigned char>(c) >> 4]);
          out.push_back(kHex[static_cast<unsigned char>(c) & 0x0f]);
        } else {
          out.push_back(c);
        }
      }
    }
    // For the last segment, next is path.size(), so this step ends the loop.
    i = next + 1;
  }
  // An empty path, or one made only of slashes, becomes "/".
  if (out.empty()) out.push_back('/');
  return out;
}

Target split_target(std::string_view target) {
  const auto q = target.find('?');
  if (q == std::string_view::npos) return {std::string(target), {}};
  return {std::string(target.substr(0, q)), std::string(target.substr(q + 1))};
}

}  // namespace qm::http
