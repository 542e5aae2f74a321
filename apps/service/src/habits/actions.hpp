#pragma once

#include <boost/json.hpp>
#include <string>

#include "base/db/database.hpp"
#include "habits/requests.hpp"
#include "habits/store.hpp"

// The habit writes, each run inside the caller's transaction for one account.
// They refuse with problem details and record the events worth telling.
namespace qm::habits {

// Creates the habit (name and start_date needed) or changes what is sent.
void save_habit(db::Session& db, const std::string& user, const std::string& id,
                const HabitChange& change, const std::string& acted);
// Sets the rule from its effective day on.
void save_schedule(db::Session& db, const std::string& user, const std::string& habit_id,
                   const std::string& schedule_id, const ScheduleRule& rule);
void archive_habit(db::Session& db, const std::string& user, const std::string& id,
                   const std::string& archived_from);
void restore_habit(db::Session& db, const std::string& user, const std::string& id,
                   const std::string& restored_from);
void remove_habit(db::Session& db, const std::string& user, const std::string& id);
// Stores the value for one period; yields the entry as stored.
boost::json::object tick(db::Session& db, const std::string& user, const std::string& habit_id,
                         const std::string& type, const std::string& start,
                         const TickRequest& request, const std::string& acted);
// Habits deleted meanwhile are skipped: the order of the rest still holds.
void reorder(db::Session& db, const std::string& user, const HabitOrder& order);

}  // namespace qm::habits
