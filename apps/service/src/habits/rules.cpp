/*
 * Period arithmetic for habits on "YYYY-MM-DD" texts. It splits months into weeks, finds a date's
 * period and its end, picks the schedule in force on a day and decides archive state.
 * resolve_period walks a period day by day and keeps the days that are active and whose schedule
 * frequency matches the period type. period_status and check_tick both build on it, so both treat
 * a period with no such days as nonexistent. The local parse helpers dereference
 * util::parse_date's result, so callers pass dates already known to be valid. schedule_on's early
 * stop relies on the order sort_schedules gives.
 */
#include "habits/rules.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "base/util/dates.hpp"

namespace qm::habits {

namespace {

using namespace std::chrono;

// Dereferences the parse result, so only for dates already checked.
year_month_day ymd_of(const std::string& date) {
  return year_month_day{*util::parse_date(date)};
}

sys_days day_of(const std::string& date) {
  return *util::parse_date(date);
}

sys_days month_last_day(const year_month_day& ymd) {
  return sys_days{year_month_day_last{ymd.year(), month_day_last{ymd.month()}}};
}

// A week runs six days past its start or to the month's end, whichever is
// first; computed on calendar values, so the last week of 9999 ends in 9999.
sys_days week_end(sys_days start) {
  return std::min(start + days{6}, month_last_day(year_month_day{start}));
}

}  // namespace

bool is_frequency(std::string_view t) {
  return t == "daily" || t == "weekly" || t == "monthly";
}

bool is_period_type(std::string_view t) {
  return t == "day" || t == "month_week" || t == "month";
}

std::string frequency_of(std::string_view type) {
  if (type == "day") return "daily";
  if (type == "month_week") return "weekly";
  return "monthly";
}

void sort_schedules(HabitRules& habit) {
  std::stable_sort(habit.schedules.begin(), habit.schedules.end(),
                   [](const ScheduleRule& a, const ScheduleRule& b) {
                     return a.effective_from < b.effective_from;
                   });
}

bool is_valid_date(std::string_view text) {
  return util::parse_date(text).has_value();
}

std::vector<MonthWeek> weeks_of_month(const std::string& month) {
  // Appends "-01" to the "YYYY-MM" text. For a 29-day February, weeks start on days 1, 8, 15, 22
  // and 29, and the last runs from 29 to 29 with length 1.
  const auto first = ymd_of(month + "-01");
  const auto last = month_last_day(first);
  std::vector<MonthWeek> weeks;
  int index = 0;
  for (auto start = sys_days{first}; start <= last; start += days{7}, ++index) {
    const auto end = week_end(start);
    weeks.push_back({index, util::format_date(start), util::format_date(end),
                     static_cast<int>((end - start).count()) + 1});
  }
  return weeks;
}

std::string period_start(std::string_view type, const std::string& date) {
  if (type == "day") return date;
  const auto ymd = ymd_of(date);
  const auto d = static_cast<unsigned>(ymd.day());
  // (d - 1) / 7 * 7 + 1 floors the day to its week's first day. Day 17 gives 16 / 7 = 2, then 2 *
  // 7 + 1 = 15; day 29 gives 29.
  const auto first = type == "month" ? 1u : (d - 1) / 7 * 7 + 1;
  return util::format_date(sys_days{year_month_day{ymd.year(), ymd.month(), day{first}}});
}

bool is_valid_period_start(std::string_view type, const std::string& date) {
  // A start is valid only when it maps to itself. The 8th of a month is a month_week start, the
  // 9th is not, and only the 1st is a month start.
  return is_period_type(type) && is_valid_date(date) && period_start(type, date) == date;
}

std::string period_end(std::string_view type, const std::string& start) {
  if (type == "day") return start;
  if (type == "month") return util::format_date(month_last_day(ymd_of(start)));
  return util::format_date(week_end(day_of(start)));
}

const ScheduleRule* schedule_on(const HabitRules& habit, const std::string& date) {
  if (date < habit.start_date || habit.schedules.empty()) return nullptr;
  const ScheduleRule* found = nullptr;
  for (const auto& s : habit.schedules) {
    // Stops at the first schedule not yet in effect. Correct only because schedules are sorted by
    // effective_from.
    if (s.effective_from > date) break;
    found = &s;
  }
  // Between the start date and the first effective_from, the earliest schedule governs.
  return found ? found : &habit.schedules.front();
}

bool archived_on(const HabitRules& habit, const std::string& date) {
  return std::any_of(
      habit.archive_periods.begin(), habit.archive_periods.end(), [&](const ArchiveSpan& p) {
        // A period covers archived_from up to but not including restored_from. An open period,
        // with no restored_from, covers every later date.
        return p.archived_from <= date && (!p.restored_from || date < *p.restored_from);
      });
}

bool active_day(const HabitRules& habit, const std::string& date) {
  return date >= habit.start_date && !archived_on(habit, date) &&
         schedule_on(habit, date) != nullptr;
}

std::int64_t entry_value(const HabitRules& habit, std::string_view type, const std::string& start) {
  const auto it = habit.entries.find({std::string(type), start});
  if (it == habit.entries.end()) return 0;
  const double v = it->second;
  // The stored value is floored, so 2.7 counts as 2. NaN and infinities count as 0.
  return std::isfinite(v) && v > 0 ? static_cast<std::int64_t>(std::floor(v)) : 0;
}

std::optional<ResolvedPeriod> resolve_period(const HabitRules& habit, std::string_view type,
                                             const std::string& start,
                                             const std::optional<std::string>& last_day) {
  ResolvedPeriod p;
  p.type = std::string(type);
  p.start = start;
  p.end = period_end(type, start);
  const auto first = day_of(p.start);
  const auto end = day_of(p.end);
  p.length = static_cast<int>((end - first).count()) + 1;
  const auto frequency = frequency_of(type);
  // A period holds at most a month's days; the walk counts them, never
  // stepping past the period's last day.
  for (auto at = first; at <= end; at += days{1}) {
    const auto d = util::format_date(at);
    // The days rise through the walk, so the first day past last_day ends it.
    if (last_day && d > *last_day) break;
    if (!active_day(habit, d)) continue;
    const auto* s = schedule_on(habit, d);
    // A day is owned only when its schedule's frequency matches the period type. If a schedule
    // switches from weekly to monthly mid-week, that month_week keeps only the days before the
    // switch.
    if (s && s->frequency == frequency) p.owned_days.push_back(d);
  }
  if (p.owned_days.empty()) return std::nullopt;
  // The schedule of the last owned day owns the period, and its target is the one that applies.
  p.owner = *schedule_on(habit, p.owned_days.back());
  return p;
}

std::int64_t period_target(const ResolvedPeriod& period) {
  if (period.type == "day") return 1;
  // A day period always targets 1. Other periods take the owner's target, raised to at least 1 if
  // it is 0 or negative.
  return std::max<std::int64_t>(1, period.owner.target);
}

std::optional<PeriodStatus> period_status(const HabitRules& habit, std::string_view type,
                                          const std::string& start, const std::string& today) {
  if (!is_valid_period_start(type, start)) return std::nullopt;
  const auto period = resolve_period(habit, type, start);
  if (!period) return std::nullopt;
  PeriodStatus s;
  s.target = period_target(*period);
  s.value = entry_value(habit, type, start);
  s.completed = std::min(s.value, s.target);
  s.end = period->end;
  s.frequency = period->owner.frequency;
  // "done" wins over the dates: a value of 3 against a target of 2 is done with completed 2.
  // Otherwise a start after today is upcoming, an end before today is missed, and today inside the
  // period is open.
  s.state = s.completed >= s.target ? "done"
            : period->start > today ? "upcoming"
            : period->end < today   ? "missed"
                                    : "open";
  return s;
}

TickCheck check_tick(const HabitRules& habit, std::string_view type, const std::string& start,
                     double value) {
  if (!is_valid_period_start(type, start)) return {"entry_period_invalid", 0};
  // A day counts only when the habit tracks it daily; the period's target
  // bounds the count everywhere.
  const auto period = resolve_period(habit, type, start);
  if (!period) return {"entry_period_not_active", 0};
  const auto max = period_target(*period);
  // Only whole numbers from 0 to max pass. NaN (no number sent), 1.5, -1 or max + 1 all fail, and
  // the answer reports max.
  if (!std::isfinite(value) || std::floor(value) != value || value < 0 ||
      value > static_cast<double>(max)) {
    return {"entry_value_out_of_range", max};
  }
  return {"", max};
}

RestoredPeriods restore_periods(const std::vector<ArchiveSpan>& periods,
                                const std::string& restored_from) {
  RestoredPeriods out;
  for (std::size_t i = 0; i < periods.size(); ++i) {
    // Periods already restored are left out of both lists. An open period archived before
    // restored_from is ended, one archived on or after it is removed. Restoring from day 10 ends a
    // period archived from day 1 and removes one archived from day 10.
    if (periods[i].restored_from) continue;
    (periods[i].archived_from >= restored_from ? out.removed : out.ended).push_back(i);
  }
  return out;
}

}  // namespace qm::habits
