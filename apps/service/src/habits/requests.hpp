#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/http/message.hpp"
#include "habits/rules.hpp"

// What each habit write and read asks for, read from the request and checked
// field by field before anything touches storage.
namespace qm::habits {

// PUT /habits/{id}: each member is optional; icon may be cleared with null.
struct HabitChange {
  std::optional<std::string> name;
  std::optional<std::optional<std::string>> icon;
  std::optional<std::string> start_date;
  std::optional<bool> waiting;
  std::optional<bool> settled;
};

struct TickRequest {
  std::string entry_id;
  double value = 0;  // NaN when none was sent as a number
};

using HabitOrder = std::vector<std::pair<std::string, std::int64_t>>;

struct EntryQuery {
  std::string from;
  std::string to;
  std::size_t limit = 0;
  std::optional<std::pair<std::string, std::string>> after;  // (period_start, id)
};

// A habit or schedule id from the path, lower-cased; 404 with `missing` otherwise.
std::string path_id(const http::Request& req, const char* name, const char* missing);

HabitChange decode_habit_change(const http::Request& req);
ScheduleRule decode_schedule_rule(const http::Request& req);
// The one day an archive or restore write names in `key`.
std::string decode_day(const http::Request& req, const char* key);
TickRequest decode_tick(const http::Request& req);
HabitOrder decode_order(const http::Request& req);
EntryQuery decode_entry_query(const http::Request& req);

}  // namespace qm::habits
