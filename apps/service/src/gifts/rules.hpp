#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm::gifts {

// The four record kinds of the board, each a list under its own name.
bool is_kind(std::string_view kind);

inline constexpr std::int64_t kAmountMax = 999'999'999'999;

// How many live records of a kind one board may hold.
std::size_t capacity(std::string_view kind);

// Reads a write's body for `kind`: checks each field's type and limits and
// answers 422 with field errors. The result holds the sent fields with their
// values as they are stored (names trimmed, blank optional texts null, ids
// lower case) and, for gifts, `booked` as sent.
boost::json::object decode_fields(std::string_view kind, const boost::json::object& body);

// One write to the board, its fields already decoded.
struct Change {
  std::string method;  // PUT, PATCH or DELETE
  std::string kind;
  std::string id;
  boost::json::object fields;
};

enum class Outcome { applied, missing };

// Applies a write to the board the way the service stores it and the app
// changes its cached board for a queued one. `now` stamps creations and
// bookings; `today` is the day a gift counts as given and a mention noted.
// PUT creates (or, for a live id, updates what it names); PATCH and DELETE
// of a record the board does not hold are `missing`.
Outcome apply_change(boost::json::object& board, const Change& change, std::string_view now,
                     std::string_view today);

// The rules a stored record must meet once a write has applied: required
// texts, a birthday's day and month together. Fails with 422.
void check_record(std::string_view kind, const boost::json::object& record);

// The record of `kind` with `id` in the board, or null.
boost::json::object* find_record(boost::json::object& board, std::string_view kind,
                                 std::string_view id);

}  // namespace qm::gifts
