/*
 * Matches requests to handlers by HTTP method and path pattern. add() splits each pattern once
 * into literal and {name} segments. match() percent-decodes the request path segment by segment
 * and tries routes in the order they were added. It returns the first route with the same segment
 * count, equal literals and the same method; otherwise it returns the methods that matched the
 * path.
 */
#include "base/http/router.hpp"

#include <algorithm>

#include "base/http/url.hpp"

namespace qm::http {

// Runs of slashes are skipped, so "//a///b/" gives {"a","b"}, the same as "/a/b".
std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '/') {
      ++i;
      continue;
    }
    const auto next = path.find('/', i);
    const auto end = next == std::string_view::npos ? path.size() : next;
    out.push_back(path.substr(i, end - i));
    i = end;
  }
  return out;
}

void Router::add(beast_http::verb method, std::string_view pattern, Handler handler) {
  Route route{method, {}, std::move(handler)};
  for (auto part : split_path(pattern)) {
    // "{}" (size 2) stays a literal segment, not a parameter with an empty name.
    if (part.size() > 2 && part.front() == '{' && part.back() == '}') {
      route.segments.push_back({std::string(part.substr(1, part.size() - 2)), true});
    } else {
      route.segments.push_back({std::string(part), false});
    }
  }
  routes_.push_back(std::move(route));
}

Router::Match Router::match(beast_http::verb method, std::string_view path) const {
  std::vector<std::string> parts;
  for (auto raw : split_path(path)) {
    auto decoded = percent_decode(raw);
    // If any segment fails to decode, the whole path is not_found with no allowed methods.
    if (!decoded) return {};
    parts.push_back(std::move(*decoded));
  }
  Match result;
  for (const auto& route : routes_) {
    if (route.segments.size() != parts.size()) continue;
    std::map<std::string, std::string> params;
    bool ok = true;
    for (std::size_t i = 0; i < parts.size() && ok; ++i) {
      const auto& seg = route.segments[i];
      if (seg.is_param) {
        if (parts[i].empty())
          ok = false;
        else
          params[seg.text] = parts[i];
      } else {
        ok = seg.text == parts[i];
      }
    }
    if (!ok) continue;
    if (route.method == method) {
      result.outcome = Outcome::found;
      result.handler = &route.handler;
      result.params = std::move(params);
      return result;
    }
    // When the path matches under other methods, each such method is collected once so the caller
    // can answer 405 with an Allow list. Later routes are still checked for the requested method.
    if (std::find(result.allowed.begin(), result.allowed.end(), route.method) ==
        result.allowed.end()) {
      result.allowed.push_back(route.method);
    }
  }
  result.outcome = result.allowed.empty() ? Outcome::not_found : Outcome::method_not_allowed;
  return result;
}

}  // namespace qm::http
