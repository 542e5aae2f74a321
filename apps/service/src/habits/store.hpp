#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/db/database.hpp"
#include "habits/rules.hpp"
#include "sync/feed.hpp"

namespace qm::habits {

// One habit as stored (its schedules and archive periods are separate rows).
struct Habit {
  std::string id;
  std::string name;
  std::optional<std::string> icon;
  std::string start_date;
  std::optional<std::string> waiting_since;
  std::optional<std::string> settled_at;
  std::int64_t sort_order = 0;
  std::string created_at;
  std::string updated_at;
  std::optional<std::string> deleted_at;
};

struct Schedule {
  std::string id;
  std::string habit_id;
  std::string frequency;
  std::int64_t target = 1;
  std::string effective_from;
};

struct ArchivePeriod {
  std::string id;
  std::string archived_from;
  std::optional<std::string> restored_from;
};

// This domain's SQL; every statement is scoped to one account.
std::optional<Habit> find_habit(db::Session& s, const std::string& user, const std::string& id);
void insert_habit(db::Session& s, const std::string& user, const Habit& h);
void update_habit(db::Session& s, const std::string& user, const Habit& h);
std::int64_t next_sort_order(db::Session& s, const std::string& user);
void set_sort_order(db::Session& s, const std::string& user, const std::string& id,
                    std::int64_t sort_order, const std::string& stamp);
// Leaves tombstones for the habit and everything that belongs to it.
void delete_habit(db::Session& s, const std::string& user, const std::string& id,
                  const std::string& stamp);

std::vector<Schedule> live_schedules(db::Session& s, const std::string& user,
                                     const std::string& habit_id);
// The schedule with this id in any habit, deleted ones included.
std::optional<std::pair<std::string, bool>> schedule_owner(db::Session& s, const std::string& user,
                                                           const std::string& id);
// Writes the schedule and retires the habit's other live schedules of the
// same date, so a date never has two rules.
void put_schedule(db::Session& s, const std::string& user, const Schedule& schedule,
                  const std::string& stamp);

std::vector<ArchivePeriod> live_archive_periods(db::Session& s, const std::string& user,
                                                const std::string& habit_id);
void insert_archive_period(db::Session& s, const std::string& user, const std::string& habit_id,
                           const ArchivePeriod& p, const std::string& stamp);
void end_archive_period(db::Session& s, const std::string& user, const std::string& id,
                        const std::string& restored_from, const std::string& stamp);
void delete_archive_period(db::Session& s, const std::string& user, const std::string& id,
                           const std::string& stamp);

// The habit as the arithmetic sees it, with the entries it has stored.
HabitRules rules_of(db::Session& s, const std::string& user, const Habit& h);

struct EntryWrite {
  std::string id;
  std::string habit_id;
  std::string period_type;
  std::string period_start;
  std::int64_t value = 0;
  std::string created_at;  // when first made; the change stamp when empty
};
// One entry per habit, period type and start: a second write updates the
// first (keeping its id). Yields the entry as stored.
boost::json::object put_entry(db::Session& s, const std::string& user, const EntryWrite& e,
                              const std::string& stamp);

struct EntryPage {
  boost::json::array data;
  std::optional<std::string> next_cursor;
};
// Live entries with period_start in [from, to], ordered by start and id,
// after the (start, id) position the cursor names.
EntryPage list_entries(db::Session& s, const std::string& user, const std::string& from,
                       const std::string& to, std::size_t limit,
                       const std::optional<std::pair<std::string, std::string>>& after);

// Live habits with their live schedules and archive periods, in list order.
boost::json::array load_habits(db::Session& s, const std::string& user);
boost::json::object load_habit(db::Session& s, const std::string& user, const std::string& id);

// Habit tables in the change feed.
void register_feed(sync::FeedRegistry& feed);

}  // namespace qm::habits
