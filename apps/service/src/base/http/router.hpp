#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/http/message.hpp"

namespace qm::http {

using Handler = std::function<Response(Request&)>;

// Maps method + path pattern to a handler. Patterns are literal segments and
// "{name}" parameters: "/api/v1/todo/todos/{id}".
class Router {
 public:
  void add(beast_http::verb method, std::string_view pattern, Handler handler);

  enum class Outcome { found, not_found, method_not_allowed };
  struct Match {
    Outcome outcome = Outcome::not_found;
    const Handler* handler = nullptr;
    std::map<std::string, std::string> params;
    std::vector<beast_http::verb> allowed;  // for method_not_allowed and preflights
  };

  // `path` is the raw request path; each segment is percent-decoded before matching.
  Match match(beast_http::verb method, std::string_view path) const;

 private:
  struct Segment {
    std::string text;
    bool is_param = false;
  };
  struct Route {
    beast_http::verb method;
    std::vector<Segment> segments;
    Handler handler;
  };
  std::vector<Route> routes_;
};

// Splits "/a/b/c" into {"a","b","c"}; an empty path or "/" gives no segments.
std::vector<std::string_view> split_path(std::string_view path);

}  // namespace qm::http
