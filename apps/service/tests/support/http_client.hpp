#pragma once

#include <boost/json.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qm::test {

struct HttpResponse {
  unsigned status = 0;
  std::map<std::string, std::string> headers;  // lower-case names; repeated ones joined by "\n"
  std::vector<std::string> set_cookies;
  std::string body;

  boost::json::value json() const { return boost::json::parse(body); }
  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string{} : it->second;
  }
  // The problem `code` of an error answer, or "" when there is none.
  std::string code() const;
};

// A small blocking HTTP/1.1 client that keeps a cookie jar, like a browser would.
class HttpClient {
 public:
  HttpClient(std::string host, unsigned short port) : host_(std::move(host)), port_(port) {}

  HttpResponse request(const std::string& method, const std::string& target,
                       const std::optional<std::string>& body = std::nullopt,
                       const std::map<std::string, std::string>& headers = {});
  HttpResponse get(const std::string& target, const std::map<std::string, std::string>& h = {}) {
    return request("GET", target, std::nullopt, h);
  }
  HttpResponse send_json(const std::string& method, const std::string& target,
                         const boost::json::value& body,
                         const std::map<std::string, std::string>& headers = {});
  // Sends raw bytes as they stand and returns the raw answer; for malformed input.
  std::string raw(const std::string& bytes);

  std::map<std::string, std::string>& cookies() { return cookies_; }
  std::optional<std::string> cookie(const std::string& name) const;
  bool use_cookies = true;
  // Connect from this local address (any 127.x.y.z works on loopback), so a
  // test can be a second client machine.
  std::string source_address;

 private:
  std::string host_;
  unsigned short port_;
  std::map<std::string, std::string> cookies_;
};

}  // namespace qm::test
