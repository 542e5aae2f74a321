/*
 * Date-only helpers on sys_days and the YYYY-MM-DD form, keeping results within kFirstDay to
 * kLastDay, plus a clock-time check and per-zone UTC offsets from ICU. date_in_zone ties the two
 * halves together: it shifts an instant by the zone's offset and formats the day that results.
 */
#include "base/util/dates.hpp"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace qm::util {

namespace {

// Checks bounds per character, so a short text fails instead of reading past its end.
bool digits(std::string_view text, std::size_t from, std::size_t count, int& out) {
  int v = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  out = v;
  return true;
}

}  // namespace

std::optional<std::chrono::sys_days> parse_date(std::string_view text) {
  int y, m, d;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(text, 0, 4, y) ||
      !digits(text, 5, 2, m) || !digits(text, 8, 2, d)) {
    return std::nullopt;
  }
  const std::chrono::year_month_day ymd{std::chrono::year{y},
                                        std::chrono::month{static_cast<unsigned>(m)},
                                        std::chrono::day{static_cast<unsigned>(d)}};
  // Year 0000 is refused by y < 1 although year_month_day accepts it.
  if (y < 1 || !ymd.ok()) return std::nullopt;
  return std::chrono::sys_days{ymd};
}

std::string format_date(std::chrono::sys_days day) {
  // Days outside the range are clamped to its nearest bound before formatting.
  const std::chrono::year_month_day ymd{std::clamp(day, kFirstDay, kLastDay)};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return buf;
}

std::chrono::sys_days add_days(std::chrono::sys_days day, long days) {
  // Clamping the count first keeps the sum far from the limits of the count type.
  const auto span = (kLastDay - kFirstDay).count();
  // The step is clamped to the width of the range, so adding even the largest long cannot
  // overflow, and the sum is then clamped to the range itself.
  const auto step = std::clamp<long>(days, -span, span);
  return std::clamp(day + std::chrono::days{step}, kFirstDay, kLastDay);
}

std::string add_days(const std::string& date, long days) {
  auto day = parse_date(date);
  // A text that is not a valid date comes back unchanged.
  if (!day) return date;
  return format_date(add_days(*day, days));
}

// "09:30" passes; "9:30" and "24:00" do not.
bool is_clock_time(std::string_view text) {
  int h, m;
  return text.size() == 5 && text[2] == ':' && digits(text, 0, 2, h) && digits(text, 3, 2, m) &&
         h < 24 && m < 60;
}

std::optional<long> utc_offset_seconds(const std::string& zone, Instant t) {
  // ICU zone objects are costly to make; one per zone, shared under a lock.
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<icu::TimeZone>, std::less<>> zones;
  std::lock_guard lock(mutex);
  auto it = zones.find(zone);
  if (it == zones.end()) {
    std::unique_ptr<icu::TimeZone> tz(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    // An unknown name gives nullopt and is not cached, so each such call creates a zone object
    // again.
    if (*tz == icu::TimeZone::getUnknown()) return std::nullopt;
    it = zones.emplace(zone, std::move(tz)).first;
  }
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // false means t is taken as UTC; raw and dst come in milliseconds, so raw 3600000 and dst
  // 3600000 give 7200 seconds.
  it->second->getOffset(static_cast<UDate>(t.time_since_epoch().count()), false, raw, dst, status);
  if (U_FAILURE(status)) return std::nullopt;
  return (raw + dst) / 1000;
}

std::string date_in_zone(const std::string& zone, Instant t) {
  // An unknown zone falls back to UTC. With an offset of +2 hours, 23:30Z becomes 01:30 and so the
  // next day's date.
  const auto offset = utc_offset_seconds(zone, t).value_or(0);
  const auto local = t + std::chrono::seconds(offset);
  return format_date(std::chrono::floor<std::chrono::days>(local));
}

}  // namespace qm::util
