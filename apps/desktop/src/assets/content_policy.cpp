/*
 * Builds the content security policy text and writes it into HTML documents. origin_of reduces a
 * configured address to a lowercase origin. build_content_policy joins fixed directives with those
 * hosts and the script hash sources. with_policy_meta inserts the escaped result as a meta element
 * near the start of the document.
 */
#include "assets/content_policy.hpp"

#include <algorithm>
#include <cctype>

namespace qm::shell::assets {

namespace {

// Folds each byte on its own, so the result keeps the input's length; with_policy_meta relies on
// this to use indices from the folded copy on the original.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Escaping the double quote keeps the policy from closing the content attribute early; its single
// quotes may stay as they are inside a double-quoted value.
std::string attribute_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// An empty source adds nothing, so a role with no host leaves its directive at the fixed sources.
void append_source(std::string& directive, std::string_view source) {
  if (!source.empty()) {
    directive += ' ';
    directive += source;
  }
}

// End of the tag that starts at `open` (the index after its '>'), or npos.
std::size_t tag_end(std::string_view html, std::size_t open) {
  const auto close = html.find('>', open);
  return close == std::string_view::npos ? close : close + 1;
}

}  // namespace

std::string origin_of(std::string_view address) {
  const auto scheme_end = address.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) return {};
  const auto host_start = scheme_end + 3;
  const auto host_end = address.find_first_of("/?#", host_start);
  const auto origin = address.substr(0, host_end);
  if (origin.size() == host_start) return {};
  // Nothing outside the characters of an origin may reach the policy text.
  const bool clean = std::all_of(origin.begin(), origin.end(), [](unsigned char c) {
    // A quote, space or semicolon would start a new source or directive, so any such character
    // drops the whole origin.
    return std::isalnum(c) || c == ':' || c == '/' || c == '.' || c == '-' || c == '[' || c == ']';
  });
  return clean ? lower(origin) : std::string{};
}

std::string build_content_policy(const std::vector<std::string_view>& script_hashes,
                                 const PolicyHosts& hosts) {
  std::string connect = "connect-src 'self'";
  append_source(connect, hosts.service);
  std::string img = "img-src 'self' data: blob:";
  append_source(img, hosts.service);
  append_source(img, hosts.web_app);
  std::string media = "media-src 'self' blob:";
  append_source(media, hosts.web_app);
  std::string script = "script-src 'self'";
  for (const auto hash : script_hashes) append_source(script, hash);

  std::string policy = "default-src 'self'; base-uri 'self'; ";
  policy += connect + "; font-src 'self' data:; form-action 'self'; frame-src 'none'; ";
  policy += img + "; " + media + "; object-src 'none'; " + script;
  policy += "; style-src 'self' 'unsafe-inline'; worker-src 'self' blob:";
  return policy;
}

std::string with_policy_meta(std::string_view html, std::string_view policy) {
  const std::string meta =
      "<meta http-equiv=\"Content-Security-Policy\" content=\"" + attribute_escaped(policy) + "\">";
  const auto folded = lower(html);
  std::size_t at = 0;
  const auto head = folded.find("<head");
  // The check after "<head" keeps a tag such as <header> from matching.
  if (head != std::string::npos && (folded.size() == head + 5 || folded[head + 5] == '>' ||
                                    std::isspace(static_cast<unsigned char>(folded[head + 5])))) {
    at = tag_end(folded, head);
    // Keep the character set declaration first, where the parser looks for it.
    const auto charset = folded.find("<meta charset", at);
    const auto first_tag = folded.find('<', at);
    if (charset != std::string::npos && charset == first_tag) at = tag_end(folded, charset);
    // A tag with no closing '>' leaves npos, and the meta then goes first in the document.
    if (at == std::string::npos) at = 0;
  }
  std::string out(html.substr(0, at));
  out += meta;
  out += html.substr(at);
  return out;
}

}  // namespace qm::shell::assets
