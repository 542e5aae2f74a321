#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/util/clock.hpp"

namespace qm::util {

// Calendar dates as "YYYY-MM-DD" text, years 0001 to 9999 of the proleptic
// Gregorian calendar. Inside that range they compare correctly as text; any
// arithmetic is done on calendar values, never on the text.
inline constexpr std::chrono::sys_days kFirstDay{std::chrono::year{1} / 1 / 1};
inline constexpr std::chrono::sys_days kLastDay{std::chrono::year{9999} / 12 / 31};

// How far from the account's today a day the person sets may lie, either way.
inline constexpr int kMaxDaysAway = 3650;

// nullopt for anything but a real date of the accepted range.
std::optional<std::chrono::sys_days> parse_date(std::string_view text);
// Days outside the accepted range are written as its nearest end.
std::string format_date(std::chrono::sys_days day);
// Saturates at the ends of the accepted range, so the result always parses.
std::chrono::sys_days add_days(std::chrono::sys_days day, long days);
// The same on text; a text that is not a date comes back unchanged.
std::string add_days(const std::string& date, long days);

// "HH:MM" on a 24-hour clock.
bool is_clock_time(std::string_view text);

// The offset of `zone` from UTC at `t`, in seconds; nullopt for an unknown zone.
std::optional<long> utc_offset_seconds(const std::string& zone, Instant t);

// The calendar date at instant `t` in `zone` (UTC when the zone is unknown).
std::string date_in_zone(const std::string& zone, Instant t);

}  // namespace qm::util
