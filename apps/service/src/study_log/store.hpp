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

// A session of the study desk, as it lands in the log when it ends.
struct DeskSession {
  std::string id;  // the session's id
  util::Instant started_at{};
  std::int64_t duration_seconds = 0;
  std::string goal;
  std::string topic_id;
  std::string topic_name;
  std::string area_name;
};

// Writes the desk session's entry (again, if it is there already), dated in
// the account's time zone. The area's name stands as its subject.
void record_desk_session(db::Session& s, const std::string& user, const DeskSession& session,
                         const std::string& stamp);
// The topic or its area was renamed: its sessions show the new names.
void relabel_desk_sessions(db::Session& s, const std::string& user, const std::string& topic_id,
                           const std::string& topic_name, const std::string& area_name);
// The topic is gone: its sessions stay in the log under the names they had.
void detach_desk_sessions(db::Session& s, const std::string& user, const std::string& topic_id);

std::optional<std::int64_t> weekly_goal(db::Session& s, const std::string& user);
void save_weekly_goal(db::Session& s, const std::string& user, std::optional<std::int64_t> minutes,
                      const std::string& stamp);

}  // namespace qm::study_log
