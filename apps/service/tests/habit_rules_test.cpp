// The habit period arithmetic against the case table the web app's tests read
// too, so the service refuses exactly the ticks the app would refuse.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "habits/rules.hpp"

namespace {

namespace json = boost::json;
using namespace qm::habits;

// Parses the case file named by QM_HABIT_CASES once, in a function-local static initialised by a
// lambda, so every test reads the same table; a missing file leaves the text empty and the parse
// throws, failing the first test that asks.
const json::object& cases() {
  static const json::object table = [] {
    std::ifstream in(QM_HABIT_CASES);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str()).as_object();
  }();
  return table;
}

// as_string throws on anything but a JSON string, so a mistyped case fails loudly instead of being
// read as some default.
std::string str(const json::value& v) {
  return std::string(v.as_string());
}

// JSON null becomes nullopt, which is how the table writes an open archive span, a date no
// schedule covers, or no last day.
std::optional<std::string> opt_str(const json::value& v) {
  if (v.is_null()) return std::nullopt;
  return str(v);
}

// Folds the three numeric kinds of boost::json into a double so a case may write 3 or 1.5 alike; a
// string, bool or null reaches the code under test as NaN.
double number(const json::value& v) {
  if (v.is_int64()) return static_cast<double>(v.as_int64());
  if (v.is_uint64()) return static_cast<double>(v.as_uint64());
  if (v.is_double()) return v.as_double();
  return std::numeric_limits<double>::quiet_NaN();  // stored junk
}

// Rebuilt on every call, so no case can change the rules another case sees; each at() throws when
// a habit or field is missing. sort_schedules runs once, after all schedules are pushed and before
// the rules reach any function under test.
HabitRules habit(const json::value& name) {
  const auto& h = cases().at("habits").at(name.as_string()).as_object();
  HabitRules r;
  r.start_date = str(h.at("start_date"));
  for (const auto& s : h.at("schedules").as_array()) {
    r.schedules.push_back(
        {str(s.at("frequency")), s.at("target").as_int64(), str(s.at("effective_from"))});
  }
  for (const auto& p : h.at("archive_periods").as_array()) {
    r.archive_periods.push_back({str(p.at("archived_from")), opt_str(p.at("restored_from"))});
  }
  for (const auto& e : h.at("entries").as_array()) {
    // Entries are keyed by period type and period start; a key repeated in the table keeps its
    // last value.
    r.entries[{str(e.at("period_type")), str(e.at("period_start"))}] = number(e.at("value"));
  }
  sort_schedules(r);
  return r;
}

// A group the table lacks throws instead of looping over nothing, so a renamed group cannot pass
// with zero cases.
const json::array& group(const char* name) {
  return cases().at(name).as_array();
}

// Streamed into each failing expectation so the message shows the whole case, input and expected
// output together.
std::string label(const json::value& c) {
  return json::serialize(c);
}

// Each expected week is a [start, end, length] triple, and a week's index must equal its position
// in the list.
TEST(HabitRules, SplitsMonthsIntoWeeks) {
  for (const auto& c : group("weeks_of_month")) {
    const auto weeks = weeks_of_month(str(c.at("month")));
    const auto& expected = c.at("weeks").as_array();
    // Fatal, because the loop below indexes expected by the size of weeks.
    ASSERT_EQ(weeks.size(), expected.size()) << label(c);
    for (std::size_t i = 0; i < weeks.size(); ++i) {
      const auto& w = expected[i].as_array();
      EXPECT_EQ(weeks[i].index, static_cast<int>(i));
      EXPECT_EQ(weeks[i].start, str(w[0])) << label(c);
      EXPECT_EQ(weeks[i].end, str(w[1])) << label(c);
      EXPECT_EQ(weeks[i].length, w[2].as_int64()) << label(c);
    }
  }
}

// Three groups in one test: the start of the period holding a date, the last day of a period given
// its start, and whether a date may begin a period of a type.
TEST(HabitRules, FindsPeriodStartsRangesAndValidStarts) {
  for (const auto& c : group("period_start")) {
    EXPECT_EQ(period_start(str(c.at("type")), str(c.at("date"))), str(c.at("start"))) << label(c);
  }
  for (const auto& c : group("period_range")) {
    EXPECT_EQ(period_end(str(c.at("type")), str(c.at("start"))), str(c.at("end"))) << label(c);
  }
  for (const auto& c : group("valid_start")) {
    EXPECT_EQ(is_valid_period_start(str(c.at("type")), str(c.at("date"))), c.at("valid").as_bool())
        << label(c);
  }
}

TEST(HabitRules, FindsSchedulesArchivedAndActiveDays) {
  for (const auto& c : group("schedule_on")) {
    const auto h = habit(c.at("habit"));
    // schedule_on yields a pointer; null is turned into nullopt so a case with a null
    // effective_from asserts that no schedule covers the date.
    const auto* s = schedule_on(h, str(c.at("date")));
    EXPECT_EQ(s ? std::optional<std::string>(s->effective_from) : std::nullopt,
              opt_str(c.at("effective_from")))
        << label(c);
  }
  for (const auto& c : group("archived_on")) {
    EXPECT_EQ(archived_on(habit(c.at("habit")), str(c.at("date"))), c.at("archived").as_bool())
        << label(c);
  }
  for (const auto& c : group("active_day")) {
    EXPECT_EQ(active_day(habit(c.at("habit")), str(c.at("date"))), c.at("active").as_bool())
        << label(c);
  }
}

// Entries are held as doubles, yet entry_value is compared with a whole int64 from the table.
TEST(HabitRules, ReadsEntryValuesAsWholeCompletions) {
  for (const auto& c : group("entry_value")) {
    EXPECT_EQ(entry_value(habit(c.at("habit")), str(c.at("type")), str(c.at("start"))),
              c.at("value").as_int64())
        << label(c);
  }
}

TEST(HabitRules, ResolvesPeriodsToOwnedDaysAndOwner) {
  for (const auto& c : group("resolve")) {
    // last_day is passed through as nullopt when the case holds null.
    const auto p = resolve_period(habit(c.at("habit")), str(c.at("type")), str(c.at("start")),
                                  opt_str(c.at("last_day")));
    // A null period means resolve_period must yield nothing for that type and start.
    if (c.at("period").is_null()) {
      EXPECT_FALSE(p) << label(c);
      continue;
    }
    ASSERT_TRUE(p) << label(c);
    const auto& e = c.at("period").as_object();
    EXPECT_EQ(p->end, str(e.at("end"))) << label(c);
    EXPECT_EQ(p->length, e.at("length").as_int64()) << label(c);
    EXPECT_EQ(p->owner.effective_from, str(e.at("owner"))) << label(c);
    // The target is taken from period_target on the resolved period, not from a field of it.
    EXPECT_EQ(period_target(*p), e.at("target").as_int64()) << label(c);
    std::vector<std::string> owned;
    for (const auto& d : e.at("owned_days").as_array()) owned.push_back(str(d));
    // Owned days are compared as an ordered list, so their order matters as well as which days
    // they are.
    EXPECT_EQ(p->owned_days, owned) << label(c);
  }
}

TEST(HabitRules, GivesEachPeriodItsStatus) {
  for (const auto& c : group("status")) {
    // Today comes from the case, so the expected state does not depend on when the test runs.
    const auto s = period_status(habit(c.at("habit")), str(c.at("type")), str(c.at("start")),
                                 str(c.at("today")));
    if (c.at("status").is_null()) {
      EXPECT_FALSE(s) << label(c);
      continue;
    }
    ASSERT_TRUE(s) << label(c);
    const auto& e = c.at("status").as_object();
    EXPECT_EQ(s->state, str(e.at("state"))) << label(c);
    EXPECT_EQ(s->target, e.at("target").as_int64()) << label(c);
    EXPECT_EQ(s->value, e.at("value").as_int64()) << label(c);
    EXPECT_EQ(s->completed, e.at("completed").as_int64()) << label(c);
    EXPECT_EQ(s->end, str(e.at("end"))) << label(c);
    EXPECT_EQ(s->frequency, str(e.at("frequency"))) << label(c);
  }
}

TEST(HabitRules, ChecksTicksAsTheAppDoesAndDailyTicksOnTrackedDays) {
  for (const auto& c : group("tick")) {
    // A case may carry service_result beside result; when it does, the service is held to it,
    // otherwise to result.
    const auto& expected =
        (c.as_object().contains("service_result") ? c.at("service_result") : c.at("result"))
            .as_object();
    const auto check = check_tick(habit(c.at("habit")), str(c.at("type")), str(c.at("start")),
                                  number(c.at("value")));
    // An expected code means a refusal; without one the tick is accepted, so the code must be
    // empty and max must match.
    if (expected.contains("code")) {
      EXPECT_EQ(check.code, str(expected.at("code"))) << label(c);
    } else {
      EXPECT_EQ(check.code, "") << label(c);
      EXPECT_EQ(check.max, expected.at("max").as_int64()) << label(c);
    }
  }
}

// The calendar's ends: the walk over a period's days stops at its last day,
// even where the next day would be a year the service does not accept.
TEST(HabitRules, ResolvesThePeriodsAtTheEndsOfTheCalendar) {
  // Worked: December 9999 has 31 days and its last month_week starts on the 29th, so it holds the
  // 29th, 30th and 31st, length 3; the first week of year 1 runs to the 7th, length 7.
  struct Case {
    const char* frequency;
    const char* type;
    const char* start;
    const char* end;
    int length;
  } cases[] = {
      {"daily", "day", "9999-12-31", "9999-12-31", 1},
      {"weekly", "month_week", "9999-12-29", "9999-12-31", 3},
      {"monthly", "month", "9999-12-01", "9999-12-31", 31},
      {"daily", "day", "0001-01-01", "0001-01-01", 1},
      {"weekly", "month_week", "0001-01-01", "0001-01-07", 7},
      {"monthly", "month", "0001-01-01", "0001-01-31", 31},
  };
  for (const auto& c : cases) {
    // Rules built by hand: a single schedule from year 1 with target 3, no archive spans and no
    // entries.
    HabitRules h;
    h.start_date = "0001-01-01";
    h.schedules.push_back({c.frequency, 3, "0001-01-01"});
    // Called without a last_day argument.
    const auto p = resolve_period(h, c.type, c.start);
    ASSERT_TRUE(p) << c.start;
    EXPECT_EQ(p->end, c.end) << c.start;
    EXPECT_EQ(p->length, c.length) << c.start;
    EXPECT_EQ(p->owned_days.size(), static_cast<std::size_t>(c.length)) << c.start;
    EXPECT_EQ(p->owned_days.back(), c.end) << c.start;
    // The empty code means the periods at both ends of the calendar accept a tick of 1.
    EXPECT_EQ(check_tick(h, c.type, c.start, 1).code, "") << c.start;
  }
  // The five-week split of December 9999 must end in the same three-day week the month_week case
  // resolves.
  const auto weeks = weeks_of_month("9999-12");
  ASSERT_EQ(weeks.size(), 5u);
  EXPECT_EQ(weeks.back().end, "9999-12-31");
  EXPECT_EQ(weeks.back().length, 3);
}

TEST(HabitRules, EndsOpenArchivePeriodsAndDropsSameDayOnes) {
  for (const auto& c : group("restore")) {
    std::vector<ArchiveSpan> periods;
    for (const auto& p : c.at("periods").as_array()) {
      periods.push_back({str(p.at("archived_from")), opt_str(p.at("restored_from"))});
    }
    const auto restored_from = str(c.at("restored_from"));
    // restore_periods only reports indices: ended names open spans to close at restored_from,
    // removed names spans to drop.
    const auto r = restore_periods(periods, restored_from);
    // Ends are applied before removal, and removal filters by index instead of erasing, because
    // erasing would shift the indices that both ended and removed refer to.
    for (const auto i : r.ended) periods[i].restored_from = restored_from;
    std::vector<ArchiveSpan> kept;
    for (std::size_t i = 0; i < periods.size(); ++i) {
      if (std::find(r.removed.begin(), r.removed.end(), i) == r.removed.end()) {
        kept.push_back(periods[i]);
      }
    }
    // Surviving spans are compared in their original order.
    const auto& expected = c.at("kept").as_array();
    ASSERT_EQ(kept.size(), expected.size()) << label(c);
    for (std::size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(kept[i].archived_from, str(expected[i].at("archived_from"))) << label(c);
      EXPECT_EQ(kept[i].restored_from, opt_str(expected[i].at("restored_from"))) << label(c);
    }
  }
}

}  // namespace
