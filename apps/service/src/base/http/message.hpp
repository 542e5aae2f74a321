#pragma once

#include <any>
#include <boost/beast/http.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/util/clock.hpp"

namespace qm::http {

namespace beast_http = boost::beast::http;

using RawRequest = beast_http::request<beast_http::string_body>;
using Response = beast_http::response<beast_http::string_body>;

// One request as a handler sees it: the raw message plus what routing and the
// connection learned about it.
struct Request {
  RawRequest raw;
  std::string path;                           // decoded path without query
  std::map<std::string, std::string> query;   // decoded query keys, last wins
  std::map<std::string, std::string> params;  // path parameters from the route
  std::string client_address;                 // peer address, for rate limits
  std::any auth;                              // who is calling, once resolved
  // When the device made the change, for a change it queued (batch entries).
  std::optional<util::Instant> queued_at;

  std::string_view header(beast_http::field name) const {
    auto it = raw.find(name);
    return it == raw.end() ? std::string_view{} : std::string_view{it->value()};
  }
  std::string_view header(std::string_view name) const {
    auto it = raw.find(name);
    return it == raw.end() ? std::string_view{} : std::string_view{it->value()};
  }
  std::optional<std::string> query_value(const std::string& key) const {
    auto it = query.find(key);
    if (it == query.end()) return std::nullopt;
    return it->second;
  }
};

}  // namespace qm::http
