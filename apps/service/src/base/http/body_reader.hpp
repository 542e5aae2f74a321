#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/http/problem.hpp"

namespace qm::http {

// Absent (nullopt), sent as null (an empty inner value) or sent with a value.
template <typename T>
using Sent = std::optional<std::optional<T>>;

// The number of characters (not bytes) in UTF-8 text.
std::size_t characters(std::string_view text);

// Reads the members of a request body and collects one message per field.
// Messages are written in English; the answer carries them in the caller's
// language. finish() refuses the request with every field that failed, the
// first message recorded as its detail.
class BodyReader {
 public:
  explicit BodyReader(const boost::json::object& body) : body_(body) {}

  const boost::json::object& body() const { return body_; }
  const boost::json::value* member(std::string_view key) const { return body_.if_contains(key); }
  bool has(std::string_view key) const { return member(key) != nullptr; }

  // A text; null fails the field unless `nullable`.
  Sent<std::string> text(const char* key, bool nullable);
  // A whole number; null fails the field unless `nullable`.
  Sent<std::int64_t> integer(const char* key, bool nullable);
  // true or false; absent and null give nullopt.
  std::optional<bool> flag(const char* key);
  // A required, non-empty text of at most `max` characters.
  std::optional<std::string> text(const char* key, std::size_t max, const std::string& message);
  // A required UUID, lower-cased.
  std::optional<std::string> uuid(const char* key, const char* message);
  // A required calendar day YYYY-MM-DD.
  std::optional<std::string> date(const char* key,
                                  const char* message = "Please enter a valid date.");
  // A required text out of a fixed set.
  std::optional<std::string> one_of(const char* key, std::span<const std::string_view> set,
                                    const char* message);
  // A required whole number within [min, max].
  std::optional<std::int64_t> whole(const char* key, std::int64_t min, std::int64_t max,
                                    const char* message);

  // Keeps the first message of each field.
  void fail(const std::string& key, std::string message);
  bool failed(const std::string& key) const { return errors_.count(key) > 0; }
  bool ok() const { return errors_.empty(); }
  // The 422 refusal when any field failed, for a caller that answers it
  // rather than throwing it (one entry of a batch).
  std::optional<Problem> refusal(std::string code = "validation_failed") const;
  // Throws the 422 refusal when any field failed.
  void finish(std::string code = "validation_failed") const;

 private:
  const boost::json::object& body_;
  FieldErrors errors_;
  std::string first_;
};

}  // namespace qm::http
