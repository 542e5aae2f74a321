/*
 * Builds JSON answers and decodes JSON request bodies for handlers. Every JSON answer passes
 * through json_body, which copies the request's HTTP version and keep-alive and marks the body
 * no-store. parse_object_body turns bad input into a thrown ProblemError carrying a 400.
 */
#include "base/http/json.hpp"

#include "base/http/problem.hpp"

namespace qm::http {

Response json_body(const Request& req, const boost::json::value& body, beast_http::status status) {
  Response res{status, req.raw.version()};
  res.set(beast_http::field::content_type, "application/json");
  res.set(beast_http::field::cache_control, "no-store");
  res.keep_alive(req.raw.keep_alive());
  res.body() = boost::json::serialize(body);
  res.prepare_payload();
  return res;
}

Response json_data(const Request& req, boost::json::value data, beast_http::status status) {
  boost::json::object body;
  body["data"] = std::move(data);
  return json_body(req, body, status);
}

Response no_content(const Request& req) {
  Response res{beast_http::status::no_content, req.raw.version()};
  res.keep_alive(req.raw.keep_alive());
  res.prepare_payload();
  return res;
}

boost::json::object parse_object_body(const Request& req, bool allow_empty) {
  // A body that a batch already parsed is used first and copied out as an object; raw.body() is
  // then not parsed again.
  if (req.parsed_body) {
    if (!req.parsed_body->is_object()) {
      throw ProblemError(bad_request("A JSON object is expected as the request body."));
    }
    return req.parsed_body->as_object();
  }
  const auto& text = req.raw.body();
  // A body of only whitespace counts as empty, so "  \n" with allow_empty gives {}.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    if (allow_empty) return {};
    throw ProblemError(bad_request("A JSON object is expected as the request body."));
  }
  boost::system::error_code ec;
  boost::json::parse_options opts;
  // Nesting deeper than 64 levels fails parsing and answers 400, the same as any malformed JSON.
  opts.max_depth = 64;
  auto value = boost::json::parse(text, ec, {}, opts);
  if (ec) throw ProblemError(bad_request("The request body is not valid JSON."));
  if (!value.is_object()) {
    throw ProblemError(bad_request("A JSON object is expected as the request body."));
  }
  return std::move(value.as_object());
}

}  // namespace qm::http
