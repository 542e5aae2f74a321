#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "util/clock.hpp"

namespace qm::util {

// Calendar dates as "YYYY-MM-DD" text; they compare correctly as text.
std::optional<std::chrono::sys_days> parse_date(std::string_view text);
std::string format_date(std::chrono::sys_days day);
std::string add_days(const std::string& date, int days);

// "HH:MM" on a 24-hour clock.
bool is_clock_time(std::string_view text);

// The offset of `zone` from UTC at `t`, in seconds; nullopt for an unknown zone.
std::optional<long> utc_offset_seconds(const std::string& zone, Instant t);

// The calendar date at instant `t` in `zone` (UTC when the zone is unknown).
std::string date_in_zone(const std::string& zone, Instant t);

}  // namespace qm::util
