#pragma once

#include <any>
#include <boost/beast/http.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/util/clock.hpp"

namespace boost::json {
class value;
}

namespace qm::http {

namespace beast_http = boost::beast::http;

using RawRequest = beast_http::request<beast_http::string_body>;
using Response = beast_http::response<beast_http::string_body>;

// The version of one row a write changed.
struct RowVersion {
  std::string id;
  std::string updated_at;
};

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
  // The body as the batch that carried it already parsed it (raw.body() holds
  // the same, written out); parse_object_body reads this one.
  const boost::json::value* parsed_body = nullptr;
  // A write whose full answer is a whole document may be asked to answer with
  // the versions of the rows it wrote alone (versions_only); it says whether
  // it did in answered_versions.
  bool versions_only = false;
  bool answered_versions = false;
  // The rows the write changed, once its domain reports them (`reported`).
  struct Written {
    bool reported = false;
    std::vector<RowVersion> rows;
  } written;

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
