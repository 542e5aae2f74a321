#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "http/message.hpp"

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
Problem validation_failed(FieldErrors errors, std::string code = "validation_failed");
Problem rate_limited(long retry_after_seconds);
Problem conflict(std::string code, std::string detail);
Problem server_error();

// Fails validation with one message on one field.
[[noreturn]] void fail_field(const std::string& field, const std::string& message,
                             std::string code = "validation_failed");

Response problem_response(const Problem& problem, unsigned http_version, bool keep_alive);

}  // namespace qm::http
