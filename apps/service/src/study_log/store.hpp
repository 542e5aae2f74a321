#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>

#include "base/db/database.hpp"
#include "study_log/rules.hpp"

namespace qm::study_log {

// This domain's SQL; every statement is scoped to one account.

// The stored facts of one session the writes look at.
struct EntryHead {
  std::string source;
};

std::optional<EntryHead> find_entry(db::Session& s, const std::string& user, const std::string& id);
std::int64_t count_entries(db::Session& s, const std::string& user);

// The session as the API answers it.
boost::json::object load_entry(db::Session& s, const std::string& user, const std::string& id);

// The log: entries whose date lies in [from, to] (all without a range),
// newest start first, the subjects used so far and the weekly goal.
boost::json::object load_log(db::Session& s, const std::string& user,
                             const std::optional<std::string>& from,
                             const std::optional<std::string>& to);

// Inserts or replaces a timer or manual session; `date` is its start's day in
// the account's zone.
void save_entry(db::Session& s, const std::string& user, const std::string& id,
                const EntryInput& in, const std::string& date, const std::string& stamp);
void patch_entry(db::Session& s, const std::string& user, const std::string& id,
                 const EntryPatch& patch, const std::string& stamp);
void delete_entry(db::Session& s, const std::string& user, const std::string& id);

std::optional<std::int64_t> weekly_goal(db::Session& s, const std::string& user);
void save_weekly_goal(db::Session& s, const std::string& user, std::optional<std::int64_t> minutes,
                      const std::string& stamp);

}  // namespace qm::study_log
