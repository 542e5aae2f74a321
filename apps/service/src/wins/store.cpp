/*
 * Reads and writes the little-wins tables inside a session supplied by the caller, with queries
 * scoped by user_id. ensure_first_jar creates jar 1 together with the state row that names the
 * current jar. load_collection turns jars with live counts, live notes and the state pointers into
 * the service's answer. When a note fills a jar, close_jar stamps that jar complete and opens the
 * next numbered one as current. Deletes only mark a note, and the purge sweep removes old marks
 * later.
 */
#include "wins/store.hpp"

#include "base/crypto/crypto.hpp"
#include "base/util/clock.hpp"
#include "sync/feed.hpp"

namespace qm::wins {

namespace json = boost::json;

namespace {

// SQL NULL becomes JSON null rather than an empty string, so clients can tell an unset name or
// completion time apart.
json::value text_or_null(const db::Row& r, std::size_t i) {
  if (r.is_null(i)) return nullptr;
  return json::string(r.text(i));
}

// created_at takes the device's time, while updated_at takes the change stamp. Name and
// completed_at start NULL, meaning unnamed and open.
std::string add_jar(db::Session& s, const std::string& user, std::int64_t number,
                    const std::string& now, const std::string& stamp) {
  auto id = crypto::new_uuid_v7();
  s.execute(
      "INSERT INTO wins_jars (id, user_id, number, name, completed_at, created_at, updated_at) "
      "VALUES (?, ?, ?, NULL, NULL, ?, ?)",
      {id, user, number, now, stamp});
  return id;
}

}  // namespace

// nullopt means the account has never had a jar; the GET route uses this to detect a first visit.
std::optional<State> find_state(db::Session& s, const std::string& user) {
  auto row = s.query_one("SELECT current_jar_id, featured_jar_id FROM wins_state WHERE user_id = ?",
                         {user});
  if (!row) return std::nullopt;
  return State{row->text(0), row->optional_text(1)};
}

void ensure_first_jar(db::Session& s, const std::string& user, const std::string& now,
                      const std::string& stamp) {
  // Returns without writing when state already exists, so each write can call it first at no cost.
  if (find_state(s, user)) return;
  const auto id = add_jar(s, user, 1, now, stamp);
  s.execute(
      "INSERT INTO wins_state (user_id, current_jar_id, featured_jar_id, updated_at) "
      "VALUES (?, ?, NULL, ?)",
      {user, id, stamp});
}

json::object load_collection(db::Session& s, const std::string& user,
                             const std::optional<std::string>& saved_id) {
  json::array jars;
  // The count subquery skips deleted notes, so a closed jar can show fewer than 30 after a delete.
  for (const auto& r :
       s.query("SELECT j.id, j.number, j.name, j.completed_at, j.updated_at, "
               "(SELECT COUNT(*) FROM wins_memories m WHERE m.user_id = j.user_id AND "
               "m.jar_id = j.id AND m.deleted_at IS NULL) "
               "FROM wins_jars j WHERE j.user_id = ? ORDER BY j.number",
               {user})) {
    jars.push_back(json::object{{"id", r.text(0)},
                                {"number", r.integer(1)},
                                {"name", text_or_null(r, 2)},
                                {"count", r.integer(5)},
                                {"completed_at", text_or_null(r, 3)},
                                {"updated_at", r.text(4)}});
  }
  json::array memories;
  // seq orders notes by insertion across all of the account's jars.
  for (const auto& r : s.query("SELECT id, jar_id, text, created_at, updated_at FROM wins_memories "
                               "WHERE user_id = ? AND deleted_at IS NULL ORDER BY seq",
                               {user})) {
    memories.push_back(json::object{{"id", r.text(0)},
                                    {"jar_id", r.text(1)},
                                    {"text", r.text(2)},
                                    {"created_at", r.text(3)},
                                    {"updated_at", r.text(4)}});
  }
  const auto state = find_state(s, user);
  json::object out;
  out["jars"] = std::move(jars);
  out["memories"] = std::move(memories);
  out["current_jar_id"] = state ? json::value(json::string(state->current_jar_id)) : nullptr;
  out["featured_jar_id"] = state && state->featured_jar_id
                               ? json::value(json::string(*state->featured_jar_id))
                               : nullptr;
  out["shelf"] = true;
  // Carries the note id a PUT saved; GET answers and the plain replay carry null.
  out["saved_id"] = saved_id ? json::value(json::string(*saved_id)) : nullptr;
  return out;
}

std::optional<Jar> lock_jar(db::Session& s, const std::string& user, const std::string& jar_id) {
  // The session's row-lock suffix is appended, so the jar row stays locked until commit. This is
  // what makes the count-then-insert in the note route race-free.
  auto row = s.query_one(
      "SELECT id, number, completed_at FROM wins_jars WHERE user_id = ? AND "
      "id = ?" +
          std::string(s.row_lock()),
      {user, jar_id});
  if (!row) return std::nullopt;
  return Jar{row->text(0), row->integer(1), row->optional_text(2)};
}

std::int64_t count_notes(db::Session& s, const std::string& user, const std::string& jar_id) {
  // COUNT(*) returns one row even with no matches, so query_one always yields a row here.
  return s
      .query_one(
          "SELECT COUNT(*) FROM wins_memories WHERE user_id = ? AND jar_id = ? AND "
          "deleted_at IS NULL",
          {user, jar_id})
      ->integer(0);
}

std::optional<Note> find_note(db::Session& s, const std::string& user, const std::string& id) {
  auto row = s.query_one(
      "SELECT jar_id, deleted_at FROM wins_memories WHERE user_id = ? AND id = ?", {user, id});
  if (!row) return std::nullopt;
  return Note{row->text(0), !row->is_null(1)};
}

void insert_note(db::Session& s, const std::string& user, const std::string& id,
                 const std::string& jar_id, const std::string& text, const std::string& created_at,
                 const std::string& stamp) {
  // The next seq is one past the account's highest seq, for example 7 gives 8. Deleted notes still
  // count toward MAX, so their seq is not reused while the tombstone remains.
  const auto seq =
      s.query_one("SELECT COALESCE(MAX(seq), 0) FROM wins_memories WHERE user_id = ?", {user})
          ->integer(0) +
      1;
  s.execute(
      "INSERT INTO wins_memories (id, user_id, jar_id, seq, text, created_at, updated_at, "
      "deleted_at) VALUES (?, ?, ?, ?, ?, ?, ?, NULL)",
      {id, user, jar_id, seq, text, created_at, stamp});
}

void update_note_text(db::Session& s, const std::string& user, const std::string& id,
                      const std::string& text, const std::string& stamp) {
  // Does not look at the jar's state, so edits work in closed jars; created_at is kept.
  s.execute("UPDATE wins_memories SET text = ?, updated_at = ? WHERE user_id = ? AND id = ?",
            {text, stamp, user, id});
}

void delete_note(db::Session& s, const std::string& user, const std::string& id,
                 const std::string& stamp) {
  // Blanks the text and uses the change stamp as both updated_at and the deletion time that the
  // sweep compares against.
  s.execute(
      "UPDATE wins_memories SET text = '', updated_at = ?, deleted_at = ? WHERE user_id = ? AND "
      "id = ?",
      {stamp, stamp, user, id});
}

void touch_jar(db::Session& s, const std::string& user, const std::string& jar_id,
               const std::string& stamp) {
  s.execute("UPDATE wins_jars SET updated_at = ? WHERE user_id = ? AND id = ?",
            {stamp, user, jar_id});
}

void rename_jar(db::Session& s, const std::string& user, const std::string& jar_id,
                const std::optional<std::string>& name, const std::string& stamp) {
  // A nullopt name writes SQL NULL, which clears the name.
  db::Value value = nullptr;
  if (name) value = *name;
  s.execute("UPDATE wins_jars SET name = ?, updated_at = ? WHERE user_id = ? AND id = ?",
            {value, stamp, user, jar_id});
}

void close_jar(db::Session& s, const std::string& user, const Jar& jar,
               const std::string& completed_at, const std::string& stamp) {
  // completed_at records the device's action time; updated_at records the change stamp.
  s.execute("UPDATE wins_jars SET completed_at = ?, updated_at = ? WHERE user_id = ? AND id = ?",
            {completed_at, stamp, user, jar.id});
  // Takes the account's highest number rather than jar.number + 1, keeping the unique index
  // intact. For example, with jars 1 to 4, filling jar 4 adds jar 5. The jar being closed exists,
  // so MAX is never NULL.
  const auto last =
      s.query_one("SELECT MAX(number) FROM wins_jars WHERE user_id = ?", {user})->integer(0);
  const auto next = add_jar(s, user, last + 1, completed_at, stamp);
  // Only the current pointer moves; the featured jar is left as it was.
  s.execute("UPDATE wins_state SET current_jar_id = ?, updated_at = ? WHERE user_id = ?",
            {next, stamp, user});
}

void feature_jar(db::Session& s, const std::string& user, const std::string& jar_id,
                 const std::string& stamp) {
  // Replaces any previously featured jar, with no check on whether the jar is complete.
  s.execute("UPDATE wins_state SET featured_jar_id = ?, updated_at = ? WHERE user_id = ?",
            {jar_id, stamp, user});
}

std::vector<purge::Sweep> purge_sweeps() {
  // Deletes tombstones, keyed by (user_id, id), once deleted_at is older than now minus
  // sync::kTombstoneKeep. The lambda recomputes the cutoff on each run, so it follows the clock.
  return {{"wins_memories tombstones", "wins_memories", "user_id, id",
           "deleted_at IS NOT NULL AND deleted_at < ?", [] {
             return std::vector<db::Value>{util::format_utc(
                 util::now() -
                 std::chrono::duration_cast<std::chrono::milliseconds>(sync::kTombstoneKeep))};
           }}};
}

}  // namespace qm::wins
