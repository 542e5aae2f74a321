#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/http/message.hpp"
#include "base/text/language.hpp"

namespace qm::http {

using FieldErrors = std::map<std::string, std::vector<std::string>>;

// A problem-details answer: what went wrong, in a form the web app can place.
struct Problem {
  unsigned status = 500;
  std::string code;
  std::string title;
  std::string detail;
  FieldErrors errors;               // only for 422
  std::optional<long> retry_after;  // seconds, for 429 and 503
};

// Thrown by handlers and turned into a problem-details answer at the edge.
class ProblemError : public std::runtime_error {
 public:
  explicit ProblemError(Problem problem)
      : std::runtime_error(problem.code), problem_(std::move(problem)) {}
  const Problem& problem() const { return problem_; }

 private:
  Problem problem_;
};

Problem bad_request(std::string detail);
Problem unauthenticated();
Problem forbidden();
Problem not_found(std::string detail = {});
Problem method_not_allowed();
Problem csrf_mismatch();
Problem payload_too_large();
// `detail` is the first field message unless one is given.
Problem validation_failed(FieldErrors errors, std::string code = "validation_failed",
                          std::string detail = {});
Problem rate_limited(long retry_after_seconds);
Problem conflict(std::string code, std::string detail);
Problem server_error();
// The storage is out of reach or too busy for now; nothing was written.
Problem service_unavailable(long retry_after_seconds);

// Fails validation with one message on one field.
[[noreturn]] void fail_field(const std::string& field, const std::string& message,
                             std::string code = "validation_failed");

// The language the caller asked for in Accept-Language.
text::Language request_language(const Request& request);

// The answer in the caller's language: field messages and the detail are
// looked up in the message catalogue.
Response problem_response(const Problem& problem, unsigned http_version, bool keep_alive,
                          text::Language language = text::Language::en);

}  // namespace qm::http
