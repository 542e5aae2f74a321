/*
 * Reads and writes one account's study log sessions and weekly goal, and every statement filters
 * by user_id. Writes run an UPDATE by account and id first and INSERT only when it changed no row,
 * so saving an existing id replaces that session in place. The session's tally cache (s.tallies)
 * is filled lazily by count_entries and moved by inserts and deletes through adjust_count. Desk
 * sessions are written under the desk's own id and carry topic_id while their topic lives.
 * relabel_desk_sessions renames them and detach_desk_sessions unlinks them from that topic.
 */
#include "study_log/store.hpp"

#include <array>
#include <chrono>

#include "accounts/store.hpp"
#include "base/db/columns.hpp"
#include "base/util/dates.hpp"

namespace qm::study_log {

namespace json = boost::json;

namespace {

// The select list and record shape of an entry; select_list and db::record both follow this order,
// and entry_of needs topic_id to be read here even though it never reaches the answer.
constexpr std::array<db::Column, 11> kEntryColumns = {{
    {"id"},
    {"source"},
    {"date"},
    {"started_at"},
    {"ended_at", db::Type::text, true},
    {"duration_seconds", db::Type::integer},
    {"subject", db::Type::text, true},
    {"topic_name", db::Type::text, true},
    {"topic_id", db::Type::text, true},
    {"goal"},
    {"note"},
}};

// The entry as answered. A desk session names its topic and area while the
// topic lives; the study desk keeps both names current (relabel_desk_sessions).
json::object entry_of(const db::Row& row) {
  // topic_id is tested before it is erased; after the erase it is gone from the object.
  auto e = db::record(row, kEntryColumns);
  const bool linked = !e.at("topic_id").is_null();
  e.erase("topic_id");
  // For example topic_id "t1", topic_name "Algebra", subject "Maths" answers topic {name:
  // "Algebra", area: {name: "Maths"}}; topic_name and subject also stay as plain fields.
  if (linked) {
    e["topic"] = json::object{{"name", e.at("topic_name")},
                              {"area", json::object{{"name", e.at("subject")}}}};
  } else {
    // Manual, timer and detached desk sessions answer a null topic but keep their stored names.
    e["topic"] = nullptr;
  }
  return e;
}

// An absent value binds SQL NULL, not an empty string, so "no subject" stays distinguishable from
// a blank one.
db::Value optional(const std::optional<std::string>& v) {
  if (!v) return nullptr;
  return *v;
}

// The key of this account's entry count in the session's tally cache.
std::string tally(const std::string& user) {
  return "study_log_entries:" + user;
}

// Adjusts only a count already cached; when none is cached, the next count_entries queries the
// table, which already includes the change.
void adjust_count(db::Session& s, const std::string& user, std::int64_t by) {
  if (auto it = s.tallies.find(tally(user)); it != s.tallies.end()) it->second += by;
}

}  // namespace

std::optional<EntryHead> find_entry(db::Session& s, const std::string& user,
                                    const std::string& id) {
  auto row =
      s.query_one("SELECT source FROM study_log_entries WHERE user_id = ? AND id = ?", {user, id});
  // Also nullopt when the id exists under another account, since the lookup is scoped to `user`.
  if (!row) return std::nullopt;
  return EntryHead{row->text(0)};
}

std::int64_t count_entries(db::Session& s, const std::string& user) {
  const auto key = tally(user);
  // The first call in a session counts rows and caches the result; inserts and deletes later in
  // the same session keep it current through adjust_count.
  if (auto it = s.tallies.find(key); it != s.tallies.end()) return it->second;
  const auto n =
      s.query_one("SELECT COUNT(*) FROM study_log_entries WHERE user_id = ?", {user})->integer(0);
  s.tallies[key] = n;
  return n;
}

json::object load_entry(db::Session& s, const std::string& user, const std::string& id) {
  auto row = s.query_one("SELECT " + db::select_list(kEntryColumns) +
                             " FROM study_log_entries WHERE user_id = ? AND id = ?",
                         {user, id});
  // An empty object signals "not found" to the caller.
  if (!row) return {};
  return entry_of(*row);
}

json::object load_log(db::Session& s, const std::string& user,
                      const std::optional<std::string>& from,
                      const std::optional<std::string>& to) {
  std::string sql =
      "SELECT " + db::select_list(kEntryColumns) + " FROM study_log_entries WHERE user_id = ?";
  std::vector<db::Value> params{user};
  // Both bounds are inclusive and compare the stored date text; either may be absent
  // independently.
  if (from) {
    sql += " AND date >= ?";
    params.emplace_back(*from);
  }
  if (to) {
    sql += " AND date <= ?";
    params.emplace_back(*to);
  }
  // id DESC breaks ties between sessions starting at the same instant, so the order is stable
  // between reads.
  sql += " ORDER BY started_at DESC, id DESC";
  json::array entries;
  for (const auto& row : s.query(sql, params)) entries.push_back(entry_of(row));

  // Every subject used so far, the one used last first.
  json::array subjects;
  // Desk sessions store their area name as subject, so areas show up here too; names with equal
  // last use sort alphabetically.
  for (const auto& row : s.query("SELECT subject FROM study_log_entries WHERE user_id = ? AND "
                                 "subject IS NOT NULL GROUP BY subject "
                                 "ORDER BY MAX(updated_at) DESC, subject",
                                 {user})) {
    subjects.emplace_back(row.text(0));
  }
  const auto goal = weekly_goal(s, user);
  return {{"entries", std::move(entries)},
          {"subjects", std::move(subjects)},
          {"weekly_goal_minutes", goal ? json::value(*goal) : json::value(nullptr)}};
}

void save_entry(db::Session& s, const std::string& user, const std::string& id,
                const EntryInput& in, const std::string& date, const std::string& stamp) {
  const auto started = util::format_utc(in.started_at);
  // ended_at is derived, never sent: a start of 10:00:00Z with 5400 seconds ends at 11:30:00Z.
  const auto ended = util::format_utc(in.started_at + std::chrono::seconds(in.duration_seconds));
  // The UPDATE leaves topic_id, goal and created_at as they were.
  const auto changed = s.execute(
      "UPDATE study_log_entries SET source = ?, date = ?, started_at = ?, ended_at = ?, "
      "duration_seconds = ?, subject = ?, topic_name = ?, note = ?, updated_at = ? "
      "WHERE user_id = ? AND id = ?",
      {in.source, date, started, ended, in.duration_seconds, optional(in.subject),
       optional(in.topic_name), in.note, stamp, user, id});
  // The id existed, so the entry count is unchanged.
  if (changed > 0) return;
  // Only desk sessions carry a topic and goal, so new rows get NULL and an empty goal; created_at
  // and updated_at both take the stamp.
  s.execute(
      "INSERT INTO study_log_entries (id, user_id, source, date, started_at, ended_at, "
      "duration_seconds, subject, topic_name, topic_id, goal, note, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, '', ?, ?, ?)",
      {id, user, in.source, date, started, ended, in.duration_seconds, optional(in.subject),
       optional(in.topic_name), in.note, stamp, stamp});
  adjust_count(s, user, 1);
}

void patch_entry(db::Session& s, const std::string& user, const std::string& id,
                 const EntryPatch& patch, const std::string& stamp) {
  // updated_at is always set, so even a patch with no fields moves the row's stamp and its
  // subject's place in the subjects order.
  std::string sets = "updated_at = ?";
  std::vector<db::Value> params{stamp};
  // Only fields that were sent enter the SET list; a sent empty value becomes NULL through
  // optional().
  if (patch.subject) {
    sets += ", subject = ?";
    params.push_back(optional(*patch.subject));
  }
  if (patch.topic_name) {
    sets += ", topic_name = ?";
    params.push_back(optional(*patch.topic_name));
  }
  // The note is plain text: it is either replaced or left alone, and is never set to NULL.
  if (patch.note) {
    sets += ", note = ?";
    params.emplace_back(*patch.note);
  }
  // user and id go last because the WHERE placeholders follow all the SET ones.
  params.emplace_back(user);
  params.emplace_back(id);
  // An id this account does not own matches no row and changes nothing, without an error.
  s.execute("UPDATE study_log_entries SET " + sets + " WHERE user_id = ? AND id = ?", params);
}

void delete_entry(db::Session& s, const std::string& user, const std::string& id) {
  // The count moves only when a row was really deleted, so deleting the same id twice leaves the
  // tally right.
  if (s.execute("DELETE FROM study_log_entries WHERE user_id = ? AND id = ?", {user, id}) > 0) {
    adjust_count(s, user, -1);
  }
}

void record_desk_session(db::Session& s, const std::string& user, const DeskSession& session,
                         const std::string& stamp) {
  // The day is taken in the account's zone, or UTC when no place is stored; a start late in the
  // UTC evening can fall on the next day in a zone ahead of UTC.
  const auto place = accounts::find_place(s, user);
  const auto date = util::date_in_zone(place ? place->timezone : "UTC", session.started_at);
  const auto started = util::format_utc(session.started_at);
  const auto ended =
      util::format_utc(session.started_at + std::chrono::seconds(session.duration_seconds));
  // Limited to desk rows, so a timer or manual entry with the same id is never rewritten as a desk
  // session; recording again keeps note and created_at.
  if (s.execute("UPDATE study_log_entries SET date = ?, started_at = ?, ended_at = ?, "
                "duration_seconds = ?, subject = ?, topic_name = ?, topic_id = ?, goal = ?, "
                "updated_at = ? WHERE user_id = ? AND id = ? AND source = 'desk'",
                {date, started, ended, session.duration_seconds, session.area_name,
                 session.topic_name, session.topic_id, session.goal, stamp, user, session.id}) >
      0) {
    return;
  }
  // A desk session starts with an empty note.
  s.execute(
      "INSERT INTO study_log_entries (id, user_id, source, date, started_at, ended_at, "
      "duration_seconds, subject, topic_name, topic_id, goal, note, created_at, updated_at) "
      "VALUES (?, ?, 'desk', ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?)",
      {session.id, user, date, started, ended, session.duration_seconds, session.area_name,
       session.topic_name, session.topic_id, session.goal, stamp, stamp});
  adjust_count(s, user, 1);
}

// Renaming is no new use of a subject: updated_at, which orders the
// subjects by their last use, stays.
void relabel_desk_sessions(db::Session& s, const std::string& user, const std::string& topic_id,
                           const std::string& topic_name, const std::string& area_name) {
  // Only desk rows still linked to topic_id change; rows already detached keep their old names.
  s.execute(
      "UPDATE study_log_entries SET subject = ?, topic_name = ? WHERE user_id = ? AND topic_id = ? "
      "AND source = 'desk'",
      {area_name, topic_name, user, topic_id});
}

// With topic_id NULL, entry_of answers a null topic and relabel_desk_sessions no longer reaches
// these rows; updated_at is not moved.
void detach_desk_sessions(db::Session& s, const std::string& user, const std::string& topic_id) {
  s.execute(
      "UPDATE study_log_entries SET topic_id = NULL WHERE user_id = ? AND topic_id = ? AND "
      "source = 'desk'",
      {user, topic_id});
}

// nullopt both when the account has no settings row and when its stored goal is NULL.
std::optional<std::int64_t> weekly_goal(db::Session& s, const std::string& user) {
  auto row =
      s.query_one("SELECT weekly_goal_minutes FROM study_log_settings WHERE user_id = ?", {user});
  if (!row) return std::nullopt;
  return row->optional_integer(0);
}

// A nullopt stores NULL and keeps the settings row, so clearing the goal never deletes it.
void save_weekly_goal(db::Session& s, const std::string& user, std::optional<std::int64_t> minutes,
                      const std::string& stamp) {
  db::Value goal = nullptr;
  if (minutes) goal = *minutes;
  if (s.execute("UPDATE study_log_settings SET weekly_goal_minutes = ?, updated_at = ? WHERE "
                "user_id = ?",
                {goal, stamp, user}) > 0) {
    return;
  }
  s.execute(
      "INSERT INTO study_log_settings (user_id, weekly_goal_minutes, updated_at) VALUES (?, ?, ?)",
      {user, goal, stamp});
}

}  // namespace qm::study_log
