#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm::habits {

// The period arithmetic the service checks ticks with. It mirrors the web
// app's model step for step; a shared table of cases keeps the two alike.
// Dates are "YYYY-MM-DD" texts and compare correctly as text.

// Frequencies: "daily", "weekly", "monthly"; period types: "day",
// "month_week", "month".
bool is_frequency(std::string_view text);
bool is_period_type(std::string_view text);
std::string frequency_of(std::string_view period_type);

struct ScheduleRule {
  std::string frequency;
  std::int64_t target = 1;
  std::string effective_from;
};

struct ArchiveSpan {
  std::string archived_from;
  std::optional<std::string> restored_from;
};

// A habit as the arithmetic sees it: live schedules sorted by effective_from,
// live archive periods and the stored entry values by (period type, start).
struct HabitRules {
  std::string start_date;
  std::vector<ScheduleRule> schedules;
  std::vector<ArchiveSpan> archive_periods;
  std::map<std::pair<std::string, std::string>, double> entries;
};

// Sorts the schedules by effective_from; call once the habit is filled in.
void sort_schedules(HabitRules& habit);

// A valid local date with year 1 or later.
bool is_valid_date(std::string_view text);

struct MonthWeek {
  int index = 0;
  std::string start;
  std::string end;
  int length = 0;
};
// Weeks never cross a month's end: they start on days 1, 8, 15, 22 and 29.
// `month` is "YYYY-MM".
std::vector<MonthWeek> weeks_of_month(const std::string& month);

// `date` must be valid.
std::string period_start(std::string_view type, const std::string& date);
bool is_valid_period_start(std::string_view type, const std::string& date);
// The last day of the period starting at `start`.
std::string period_end(std::string_view type, const std::string& start);

// The schedule in effect on `date` (the first one governs before it takes
// effect); none before the start date or without schedules.
const ScheduleRule* schedule_on(const HabitRules& habit, const std::string& date);
bool archived_on(const HabitRules& habit, const std::string& date);
bool active_day(const HabitRules& habit, const std::string& date);
// Whole completions stored for a period; anything not above 0 counts as 0.
std::int64_t entry_value(const HabitRules& habit, std::string_view type, const std::string& start);

struct ResolvedPeriod {
  std::string type;
  std::string start;
  std::string end;
  int length = 0;
  ScheduleRule owner;
  std::vector<std::string> owned_days;
};

// The days of the period the habit tracks with the period's frequency (up to
// `last_day` when given); none: the period does not exist for the habit. The
// schedule of the last owned day owns the period.
std::optional<ResolvedPeriod> resolve_period(const HabitRules& habit, std::string_view type,
                                             const std::string& start,
                                             const std::optional<std::string>& last_day = {});
std::int64_t period_target(const ResolvedPeriod& period);

struct PeriodStatus {
  std::string state;  // done, upcoming, missed, open
  std::int64_t target = 1;
  std::int64_t value = 0;
  std::int64_t completed = 0;
  std::string end;
  std::string frequency;
};
std::optional<PeriodStatus> period_status(const HabitRules& habit, std::string_view type,
                                          const std::string& start, const std::string& today);

struct TickCheck {
  std::string code;  // empty when the tick is allowed
  std::int64_t max = 0;
};
// The service's check of a tick: as the app's, and a daily tick must fall on
// a day the habit tracks daily.
TickCheck check_tick(const HabitRules& habit, std::string_view type, const std::string& start,
                     double value);

struct RestoredPeriods {
  std::vector<std::size_t> ended;    // indexes of open periods that now end
  std::vector<std::size_t> removed;  // indexes of open periods that never were in force
};
// Ends the open archive periods on `restored_from`; one that began that day
// (or later) is removed instead of being kept as an empty span.
RestoredPeriods restore_periods(const std::vector<ArchiveSpan>& periods,
                                const std::string& restored_from);

}  // namespace qm::habits
