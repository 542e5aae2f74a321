#pragma once

#include <boost/json.hpp>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "base/http/body_reader.hpp"
#include "base/util/clock.hpp"

namespace qm::study_log {

// The longest session the log keeps: twelve hours, for timer runs and for
// sessions added afterwards (720 minutes) alike.
inline constexpr std::int64_t kMaxSessionSeconds = 43200;
// How far past the service's clock a session may end. The page refuses an end
// more than a minute ahead; a device whose clock runs a few minutes fast must
// not lose a finished timer run, so the service allows five.
inline constexpr std::chrono::minutes kFutureMargin{5};
// Sessions one account may keep: six a day for twenty years and more.
inline constexpr std::int64_t kMaxEntries = 50000;
// The weekly goal in minutes: half an hour to 100 hours.
inline constexpr std::int64_t kMinGoalMinutes = 30;
inline constexpr std::int64_t kMaxGoalMinutes = 6000;

// A session as PUT /study-log/entries/{id} sends it.
struct EntryInput {
  std::string source;  // timer or manual
  util::Instant started_at{};
  std::int64_t duration_seconds = 0;
  std::optional<std::string> subject;
  std::optional<std::string> topic_name;
  std::string note;
};

// What PATCH /study-log/entries/{id} sends: only the given fields change.
struct EntryPatch {
  http::Sent<std::string> subject;
  http::Sent<std::string> topic_name;
  std::optional<std::string> note;
  bool names_given() const { return subject.has_value() || topic_name.has_value(); }
};

// Whether a session of `seconds` from `started` ends later than `now` allows.
bool ends_in_future(util::Instant started, std::int64_t seconds, util::Instant now);

// Read a request body, refusing it with every failed field.
EntryInput decode_entry(const boost::json::object& body, util::Instant now);
EntryPatch decode_patch(const boost::json::object& body);
// The weekly goal in whole minutes, or nullopt for no goal.
std::optional<std::int64_t> decode_goal(const boost::json::object& body);

// The refusal of a change to a session the study desk recorded.
[[noreturn]] void refuse_desk_entry(const char* field);

}  // namespace qm::study_log
