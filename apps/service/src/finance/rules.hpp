#pragma once

#include <boost/json.hpp>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::finance {

// Stored amounts are whole cents; 0 only where a field allows it.
inline constexpr std::int64_t kAmountMax = 999'999'999'999;

// Why an amount sent in a body cannot be stored, or nullopt when it can: a
// JSON integer (not 24.99, not "2499") from 1 (or 0 where `allow_zero`) to
// kAmountMax.
std::optional<std::string> amount_problem(const boost::json::value& value, bool allow_zero);

// When a recurring rule falls due. `starts_on` is its first due date, whose
// day (and month, for yearly rules) every later one keeps, clamped to the
// last day of shorter months; `ends_on` is inclusive.
struct Recurrence {
  std::string frequency;  // monthly, weekly or yearly
  std::chrono::sys_days starts_on;
  std::optional<std::chrono::sys_days> ends_on;
};

// The due dates of `rule` within [from, to], ascending.
std::vector<std::chrono::sys_days> due_dates(const Recurrence& rule, std::chrono::sys_days from,
                                             std::chrono::sys_days to);

// Whether `day` is one of the rule's due dates.
bool is_due_date(const Recurrence& rule, std::chrono::sys_days day);

// A name as it is compared for clashes: lower case, also for letters beyond
// ASCII (Ä and ä clash).
std::string name_key(std::string_view name);

}  // namespace qm::finance
