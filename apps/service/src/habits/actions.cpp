/*
 * Carries out the habit writes on the habit store. Each one looks up the caller's habit, refuses
 * with a problem response when the habit is missing or deleted, stamps its rows with
 * sync::change_stamp and records an activity event for changes worth telling. save_habit takes its
 * stamp before its checks. The other writes take it only once they will write, so an archive of an
 * archived habit or a restore with nothing to end records nothing. tick checks a period against
 * the habit's rules, its waiting state and the account's today before storing the entry.
 */
#include "habits/actions.hpp"

#include <algorithm>
#include <chrono>

#include "accounts/store.hpp"
#include "activity/events.hpp"
#include "base/crypto/crypto.hpp"
#include "base/http/problem.hpp"
#include "base/util/clock.hpp"
#include "base/util/dates.hpp"
#include "habits/rules.hpp"
#include "sync/clock.hpp"

namespace qm::habits {

namespace json = boost::json;

namespace {

// A live habit of the caller, or 404.
Habit live_habit(db::Session& db, const std::string& user, const std::string& id) {
  // A deleted habit counts as missing here, so every write built on live_habit answers 404 for it.
  auto h = find_habit(db, user, id);
  if (!h || h->deleted_at) throw http::ProblemError(http::not_found("No such habit."));
  return *h;
}

json::object event_data(const Habit& h) {
  return {{"habit_id", h.id}, {"name", h.name}};
}

// Whether `date` lies within the reach of a set day from the account's today.
bool within_reach(db::Session& db, const std::string& user, const std::string& date) {
  // Today is the account's date in its own timezone, or in UTC when no account is found. An
  // unparsable date on either side gives false.
  const auto account = accounts::find_by_id(db, user);
  const auto today = util::parse_date(
      util::date_in_zone(account ? account->timezone : std::string("UTC"), util::now()));
  const auto day = util::parse_date(date);
  return today && day && std::chrono::abs(*day - *today).count() <= util::kMaxDaysAway;
}

}  // namespace

void save_habit(db::Session& db, const std::string& user, const std::string& id,
                const HabitChange& change, const std::string& acted) {
  const auto stamp = sync::change_stamp(db, user);
  auto existing = find_habit(db, user, id);
  // A deleted id cannot be brought back by saving it again; it stays 404.
  if (existing && existing->deleted_at) throw http::ProblemError(http::not_found("No such habit."));
  const bool created = !existing;
  Habit h;
  if (existing) {
    h = *existing;
  } else {
    // A new habit needs both name and start_date, and both errors are reported together.
    http::FieldErrors missing;
    if (!change.name) missing["name"] = {"Please fill in this field."};
    if (!change.start_date) missing["start_date"] = {"Please enter a valid date."};
    if (!missing.empty()) throw http::ProblemError(http::validation_failed(missing));
    h.id = id;
    h.sort_order = next_sort_order(db, user);
    h.created_at = acted;
  }
  if (change.name) h.name = *change.name;
  if (change.icon) h.icon = *change.icon;
  if (change.start_date) h.start_date = *change.start_date;
  // waiting true keeps an existing waiting_since or sets it to acted, false clears it, and absent
  // leaves it alone; settled works the same way.
  if (change.waiting) {
    h.waiting_since =
        *change.waiting ? h.waiting_since.value_or(acted) : std::optional<std::string>{};
  }
  if (change.settled) {
    h.settled_at = *change.settled ? h.settled_at.value_or(acted) : std::optional<std::string>{};
  }
  // updated_at takes the change stamp while created_at keeps acted.
  h.updated_at = stamp;
  if (created) {
    insert_habit(db, user, h);
    // Only creation records an event; an update of a habit records none.
    activity::record_event(db, user, "habit_created", event_data(h), stamp);
  } else {
    update_habit(db, user, h);
  }
}

void save_schedule(db::Session& db, const std::string& user, const std::string& habit_id,
                   const std::string& schedule_id, const ScheduleRule& rule) {
  const auto h = live_habit(db, user, habit_id);
  // An id already in use must belong to this habit and have its second member true, or the answer
  // is 404. An unknown id passes and becomes a new rule.
  if (const auto owner = schedule_owner(db, user, schedule_id);
      owner && (owner->first != habit_id || !owner->second)) {
    throw http::ProblemError(http::not_found("No such schedule."));
  }
  const auto before = live_schedules(db, user, habit_id);
  const auto stamp = sync::change_stamp(db, user);
  put_schedule(db, user, {schedule_id, habit_id, rule.frequency, rule.target, rule.effective_from},
               stamp);
  if (before.empty()) return;  // the first rule comes with the habit's creation
  // Later ones are changes worth telling.
  HabitRules rules;
  for (const auto& sc : before)
    rules.schedules.push_back({sc.frequency, sc.target, sc.effective_from});
  // An early start_date lets schedule_on look up which earlier rule was in force on the new rule's
  // effective day.
  rules.start_date = "0001-01-01";
  const auto* was = schedule_on(rules, rule.effective_from);
  auto data = event_data(h);
  // from is null when no earlier rule covered that day.
  data["from"] =
      was ? json::value(json::object{{"frequency", was->frequency}, {"target", was->target}})
          : json::value(nullptr);
  data["to"] = json::object{{"frequency", rule.frequency}, {"target", rule.target}};
  data["effective_from"] = rule.effective_from;
  activity::record_event(db, user, "habit_schedule_changed", std::move(data), stamp);
}

void archive_habit(db::Session& db, const std::string& user, const std::string& id,
                   const std::string& archived_from) {
  const auto h = live_habit(db, user, id);
  const auto periods = live_archive_periods(db, user, id);
  // Archiving what is archived already reaches the state asked for.
  if (std::any_of(periods.begin(), periods.end(),
                  [](const ArchivePeriod& p) { return !p.restored_from; })) {
    return;
  }
  const auto stamp = sync::change_stamp(db, user);
  // A new open period, with no restored_from, under a fresh UUIDv7 id.
  insert_archive_period(db, user, id, {crypto::new_uuid_v7(), archived_from, std::nullopt}, stamp);
  auto data = event_data(h);
  data["archived_from"] = archived_from;
  activity::record_event(db, user, "habit_archived", std::move(data), stamp);
}

void restore_habit(db::Session& db, const std::string& user, const std::string& id,
                   const std::string& restored_from) {
  const auto h = live_habit(db, user, id);
  const auto periods = live_archive_periods(db, user, id);
  std::vector<ArchiveSpan> spans;
  for (const auto& p : periods) spans.push_back({p.archived_from, p.restored_from});
  // The indexes restore_periods returns refer to positions in periods, so spans must be built in
  // the same order.
  const auto plan = restore_periods(spans, restored_from);
  // Nothing to end or remove: no stamp and no event.
  if (plan.ended.empty() && plan.removed.empty()) return;
  const auto stamp = sync::change_stamp(db, user);
  for (const auto i : plan.ended) end_archive_period(db, user, periods[i].id, restored_from, stamp);
  for (const auto i : plan.removed) delete_archive_period(db, user, periods[i].id, stamp);
  auto data = event_data(h);
  data["restored_from"] = restored_from;
  activity::record_event(db, user, "habit_restored", std::move(data), stamp);
}

void remove_habit(db::Session& db, const std::string& user, const std::string& id) {
  const auto h = find_habit(db, user, id);
  // Only an id that was never stored is 404.
  if (!h) throw http::ProblemError(http::not_found("No such habit."));
  // Deleting what is already gone reaches the state asked for: no error.
  if (!h->deleted_at) delete_habit(db, user, id, sync::change_stamp(db, user));
}

json::object tick(db::Session& db, const std::string& user, const std::string& habit_id,
                  const std::string& type, const std::string& start, const TickRequest& request,
                  const std::string& acted) {
  const auto h = live_habit(db, user, habit_id);
  // An empty check.code means accepted. A start out of reach turns any other result, success
  // included, into not_active; an invalid period keeps its own code.
  auto check = check_tick(rules_of(db, user, h), type, start, request.value);
  // Ticks reach as far from today as the days of a to-do do.
  if (check.code != "entry_period_invalid" && !within_reach(db, user, start)) {
    check.code = "entry_period_not_active";
  }
  // A waiting habit takes no ticks, even for valid periods.
  if (check.code.empty() && h.waiting_since) check.code = "entry_period_not_active";
  if (check.code == "entry_period_invalid") {
    http::fail_field("period_start", "This is not a valid period for the habit.", check.code);
  }
  if (check.code == "entry_period_not_active") {
    http::fail_field("period_start", "This day is outside the active period of the habit.",
                     check.code);
  }
  if (check.code == "entry_value_out_of_range") {
    http::fail_field("value", "This value is outside the allowed range.", check.code);
  }
  const auto stamp = sync::change_stamp(db, user);
  return put_entry(
      db, user,
      {request.entry_id, habit_id, type, start, static_cast<std::int64_t>(request.value), acted},
      stamp);
}

void reorder(db::Session& db, const std::string& user, const HabitOrder& order) {
  // The whole reorder shares one stamp, and the pairs are applied in the order sent.
  const auto stamp = sync::change_stamp(db, user);
  for (const auto& [id, sort_order] : order) set_sort_order(db, user, id, sort_order, stamp);
}

}  // namespace qm::habits
