/*
 * Validates the members of a parsed JSON request body one field at a time and turns each into a
 * typed value. Failures are recorded, not thrown. Each reader finds the key with member() and
 * checks its type and limits. On failure it calls fail() and returns nullopt, so a handler can
 * read every field before calling finish() or refusal(). Those two build one 422 from all
 * collected errors, with the first recorded message as its detail.
 */
#include "base/http/body_reader.hpp"

#include <algorithm>

#include "base/util/dates.hpp"
#include "base/util/ids.hpp"

namespace qm::http {

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "é" is 0xC3
// 0xA9 and counts once. Malformed UTF-8 is counted the same way, without being checked.
std::size_t characters(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// A null value gives an engaged outer optional with an empty inner value, even when not nullable;
// in that case the error is recorded too. A non-string returns an outer nullopt, so it looks like
// absence unless the caller checks failed().
Sent<std::string> BodyReader::text(const char* key, bool nullable) {
  const auto* v = member(key);
  if (!v) return std::nullopt;
  if (v->is_null()) {
    if (!nullable) fail(key, "This field cannot be empty.");
    return std::optional<std::string>{};
  }
  if (!v->is_string()) {
    fail(key, "A text is expected.");
    return std::nullopt;
  }
  return std::optional<std::string>{std::string(v->as_string())};
}

Sent<std::int64_t> BodyReader::integer(const char* key, bool nullable) {
  const auto* v = member(key);
  if (!v) return std::nullopt;
  if (v->is_null()) {
    if (!nullable) fail(key, "This field cannot be empty.");
    return std::optional<std::int64_t>{};
  }
  // Integers that Boost.JSON stored as unsigned pass only up to INT64_MAX. Doubles such as 3.0 are
  // not taken as whole numbers and fail.
  if (const auto* n = v->if_int64()) return std::optional<std::int64_t>{*n};
  if (const auto* u = v->if_uint64(); u && *u <= INT64_MAX) {
    return std::optional<std::int64_t>{static_cast<std::int64_t>(*u)};
  }
  fail(key, "A whole number is expected.");
  return std::nullopt;
}

std::optional<bool> BodyReader::flag(const char* key) {
  const auto* v = member(key);
  // Unlike text() and integer(), null is never an error here and cannot be told apart from
  // absence.
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_bool()) {
    fail(key, "True or false is expected.");
    return std::nullopt;
  }
  return v->as_bool();
}

std::optional<std::string> BodyReader::text(const char* key, std::size_t max,
                                            const std::string& message) {
  const auto* v = member(key);
  // Absent, null, non-string, empty and too-long input all fail with the same message. Length is
  // counted in characters, so max 3 accepts "äöü" (six bytes).
  if (!v || !v->is_string() || v->as_string().empty() || characters(v->as_string()) > max) {
    fail(key, message);
    return std::nullopt;
  }
  return std::string(v->as_string());
}

std::optional<std::string> BodyReader::uuid(const char* key, const char* message) {
  const auto* v = member(key);
  if (!v || !v->is_string() || !util::is_uuid(v->as_string())) {
    fail(key, message);
    return std::nullopt;
  }
  // The id is returned lower-cased, so ids that differ only in letter case give the same string.
  return util::lower_id(v->as_string());
}

std::optional<std::string> BodyReader::date(const char* key, const char* message) {
  const auto* v = member(key);
  // parse_date only validates; the text is returned exactly as sent.
  if (!v || !v->is_string() || !util::parse_date(v->as_string())) {
    fail(key, message);
    return std::nullopt;
  }
  return std::string(v->as_string());
}

std::optional<std::string> BodyReader::one_of(const char* key,
                                              std::span<const std::string_view> set,
                                              const char* message) {
  const auto* v = member(key);
  if (!v || !v->is_string() ||
      std::find(set.begin(), set.end(), std::string_view(v->as_string())) == set.end()) {
    fail(key, message);
    return std::nullopt;
  }
  return std::string(v->as_string());
}

std::optional<std::int64_t> BodyReader::whole(const char* key, std::int64_t min, std::int64_t max,
                                              const char* message) {
  const auto* v = member(key);
  // Only values stored as int64 pass. Doubles fail, and so do unsigned values above INT64_MAX,
  // which integer() would treat the same way.
  if (!v || !v->is_int64() || v->as_int64() < min || v->as_int64() > max) {
    fail(key, message);
    return std::nullopt;
  }
  return v->as_int64();
}

// The first message for each field wins; later failures on a key that already failed are dropped.
// first_ keeps the message of the first field to fail in call order, even though FieldErrors sorts
// by key.
void BodyReader::fail(const std::string& key, std::string message) {
  if (errors_.count(key)) return;
  if (errors_.empty()) first_ = message;
  errors_[key] = {std::move(message)};
}

std::optional<Problem> BodyReader::refusal(std::string code) const {
  if (errors_.empty()) return std::nullopt;
  return validation_failed(errors_, std::move(code), first_);
}

// Throws only when some field failed; otherwise the handler goes on.
void BodyReader::finish(std::string code) const {
  if (auto problem = refusal(std::move(code))) throw ProblemError(std::move(*problem));
}

}  // namespace qm::http
