#include "habits/rules.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "util/dates.hpp"

namespace qm::habits {

namespace {

using namespace std::chrono;

year_month_day ymd_of(const std::string& date) {
  return year_month_day{*util::parse_date(date)};
}

std::string compose(year_month_day ymd) {
  return util::format_date(sys_days{ymd});
}

std::string month_last_day(const year_month_day& ymd) {
  return compose(year_month_day{year_month_day_last{ymd.year(), month_day_last{ymd.month()}}});
}

int days_between(const std::string& from, const std::string& to) {
  return static_cast<int>((*util::parse_date(to) - *util::parse_date(from)).count());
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
  const auto day = util::parse_date(text);
  return day && static_cast<int>(year_month_day{*day}.year()) >= 1;
}

std::vector<MonthWeek> weeks_of_month(const std::string& month) {
  const auto first = ymd_of(month + "-01");
  const auto last = month_last_day(first);
  std::vector<MonthWeek> weeks;
  const auto days = static_cast<unsigned>(year_month_day{*util::parse_date(last)}.day());
  for (unsigned d = 1, i = 0; d <= days; d += 7, ++i) {
    MonthWeek w;
    w.index = static_cast<int>(i);
    w.start = compose(year_month_day{first.year(), first.month(), day{d}});
    w.end = std::min(util::add_days(w.start, 6), last);
    w.length = days_between(w.start, w.end) + 1;
    weeks.push_back(std::move(w));
  }
  return weeks;
}

std::string period_start(std::string_view type, const std::string& date) {
  if (type == "day") return date;
  const auto ymd = ymd_of(date);
  if (type == "month") return compose(year_month_day{ymd.year(), ymd.month(), day{1}});
  const auto d = static_cast<unsigned>(ymd.day());
  return compose(year_month_day{ymd.year(), ymd.month(), day{(d - 1) / 7 * 7 + 1}});
}

bool is_valid_period_start(std::string_view type, const std::string& date) {
  return is_period_type(type) && is_valid_date(date) && period_start(type, date) == date;
}

std::string period_end(std::string_view type, const std::string& start) {
  if (type == "day") return start;
  const auto last = month_last_day(ymd_of(start));
  if (type == "month") return last;
  return std::min(util::add_days(start, 6), last);
}

const ScheduleRule* schedule_on(const HabitRules& habit, const std::string& date) {
  if (date < habit.start_date || habit.schedules.empty()) return nullptr;
  const ScheduleRule* found = nullptr;
  for (const auto& s : habit.schedules) {
    if (s.effective_from > date) break;
    found = &s;
  }
  return found ? found : &habit.schedules.front();
}

bool archived_on(const HabitRules& habit, const std::string& date) {
  return std::any_of(
      habit.archive_periods.begin(), habit.archive_periods.end(), [&](const ArchiveSpan& p) {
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
  return std::isfinite(v) && v > 0 ? static_cast<std::int64_t>(std::floor(v)) : 0;
}

std::optional<ResolvedPeriod> resolve_period(const HabitRules& habit, std::string_view type,
                                             const std::string& start,
                                             const std::optional<std::string>& last_day) {
  ResolvedPeriod p;
  p.type = std::string(type);
  p.start = start;
  p.end = period_end(type, start);
  p.length = days_between(p.start, p.end) + 1;
  const auto frequency = frequency_of(type);
  for (auto d = p.start; d <= p.end; d = util::add_days(d, 1)) {
    if (last_day && d > *last_day) break;
    if (!active_day(habit, d)) continue;
    const auto* s = schedule_on(habit, d);
    if (s && s->frequency == frequency) p.owned_days.push_back(d);
  }
  if (p.owned_days.empty()) return std::nullopt;
  p.owner = *schedule_on(habit, p.owned_days.back());
  return p;
}

std::int64_t period_target(const ResolvedPeriod& period) {
  if (period.type == "day") return 1;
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
    if (periods[i].restored_from) continue;
    (periods[i].archived_from >= restored_from ? out.removed : out.ended).push_back(i);
  }
  return out;
}

}  // namespace qm::habits
