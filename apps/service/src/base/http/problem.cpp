/*
 * Builds the Problem value for each error status and renders a Problem as an
 * application/problem+json response. The factories fill in status, code, title and detail.
 * problem_response turns a Problem, often taken from a thrown ProblemError, into the answer. It
 * looks up the detail and each field message in the caller's language; the title stays as written.
 */
#include "base/http/problem.hpp"

#include <boost/json.hpp>

#include "base/text/field_messages.hpp"

namespace qm::http {

Problem bad_request(std::string detail) {
  return {400, "bad_request", "Bad request", std::move(detail), {}, {}};
}
Problem unauthenticated() {
  return {401, "unauthenticated", "Unauthenticated", "Sign in to continue.", {}, {}};
}
Problem forbidden() {
  return {403, "forbidden", "Forbidden", "", {}, {}};
}
Problem not_found(std::string detail) {
  return {404, "not_found", "Not found", std::move(detail), {}, {}};
}
Problem method_not_allowed() {
  return {405, "method_not_allowed", "Method not allowed", "", {}, {}};
}
Problem csrf_mismatch() {
  return {419,
          "csrf_token_mismatch",
          "CSRF token mismatch",
          "Fetch a fresh token from /sanctum/csrf-cookie and repeat it in X-XSRF-TOKEN.",
          {},
          {}};
}
Problem payload_too_large() {
  return {413, "payload_too_large", "Payload too large", "The request body is over 1 MiB.", {}, {}};
}
// With no detail given, the first message of the first field in key order is used. For example,
// {{"b",{"x"}},{"a",{"y"}}} gets detail "y". BodyReader passes its own first_ to override this
// choice.
Problem validation_failed(FieldErrors errors, std::string code, std::string detail) {
  if (detail.empty() && !errors.empty() && !errors.begin()->second.empty()) {
    detail = errors.begin()->second.front();
  }
  return {422, std::move(code), "The given data was invalid.", std::move(detail), std::move(errors),
          {}};
}
Problem rate_limited(long retry_after_seconds) {
  return {429, "rate_limited", "Too many attempts", "", {}, retry_after_seconds};
}
Problem conflict(std::string code, std::string detail) {
  return {409, std::move(code), "Conflict", std::move(detail), {}, {}};
}
Problem server_error() {
  return {500, "server_error", "Server error", "", {}, {}};
}
Problem service_unavailable(long retry_after_seconds) {
  return {503,
          "service_unavailable",
          "Service unavailable",
          "Your data cannot be reached right now. Please try again in a moment.",
          {},
          retry_after_seconds};
}

// Always throws, which matches its [[noreturn]] declaration.
void fail_field(const std::string& field, const std::string& message, std::string code) {
  throw ProblemError(validation_failed({{field, {message}}}, std::move(code)));
}

text::Language request_language(const Request& request) {
  return text::from_accept_language(request.header(beast_http::field::accept_language));
}

// "type" is a URN built from the code: code "not_found" gives "urn:quillmoor:problem:not_found".
// The detail and each field message pass through text::localize, but the title does not.
Response problem_response(const Problem& problem, unsigned http_version, bool keep_alive,
                          text::Language language) {
  boost::json::object body;
  body["type"] = "urn:quillmoor:problem:" + problem.code;
  body["title"] = problem.title;
  body["status"] = problem.status;
  body["code"] = problem.code;
  body["detail"] = text::localize(problem.detail, language);
  if (!problem.errors.empty()) {
    boost::json::object errors;
    for (const auto& [field, messages] : problem.errors) {
      boost::json::array list;
      for (const auto& m : messages) list.emplace_back(text::localize(m, language));
      errors[field] = std::move(list);
    }
    body["errors"] = std::move(errors);
  }
  // The numeric status is cast straight to the beast enum, so it must be a usable HTTP status
  // code.
  Response res{static_cast<beast_http::status>(problem.status), http_version};
  res.set(beast_http::field::content_type, "application/problem+json");
  // Retry-After is sent only when retry_after is set, which among these factories means
  // rate_limited and service_unavailable.
  if (problem.retry_after)
    res.set(beast_http::field::retry_after, std::to_string(*problem.retry_after));
  res.keep_alive(keep_alive);
  res.body() = boost::json::serialize(body);
  res.prepare_payload();
  return res;
}

}  // namespace qm::http
