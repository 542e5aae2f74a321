#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/db/database.hpp"
#include "purge/purge_job.hpp"

namespace qm::wins {

struct Jar {
  std::string id;
  std::int64_t number = 0;
  std::optional<std::string> completed_at;
};

struct Note {
  std::string jar_id;
  bool deleted = false;
};

// The account's jars and pointers; null before the first jar exists.
struct State {
  std::string current_jar_id;
  std::optional<std::string> featured_jar_id;
};
std::optional<State> find_state(db::Session& s, const std::string& user);

// Makes jar 1 and makes it current when the account has no jar yet.
void ensure_first_jar(db::Session& s, const std::string& user, const std::string& now,
                      const std::string& stamp);

// The whole collection as the service answers it.
boost::json::object load_collection(db::Session& s, const std::string& user,
                                    const std::optional<std::string>& saved_id = std::nullopt);

// The jar, its row held locked until the transaction ends.
std::optional<Jar> lock_jar(db::Session& s, const std::string& user, const std::string& jar_id);
std::int64_t count_notes(db::Session& s, const std::string& user, const std::string& jar_id);

std::optional<Note> find_note(db::Session& s, const std::string& user, const std::string& id);
void insert_note(db::Session& s, const std::string& user, const std::string& id,
                 const std::string& jar_id, const std::string& text, const std::string& created_at,
                 const std::string& stamp);
void update_note_text(db::Session& s, const std::string& user, const std::string& id,
                      const std::string& text, const std::string& stamp);
// Keeps the id (so a later write to it is refused) and drops the text.
void delete_note(db::Session& s, const std::string& user, const std::string& id,
                 const std::string& stamp);

void touch_jar(db::Session& s, const std::string& user, const std::string& jar_id,
               const std::string& stamp);
void rename_jar(db::Session& s, const std::string& user, const std::string& jar_id,
                const std::optional<std::string>& name, const std::string& stamp);
// Closes the jar, adds the next empty one and makes that current.
void close_jar(db::Session& s, const std::string& user, const Jar& jar,
               const std::string& completed_at, const std::string& stamp);
void feature_jar(db::Session& s, const std::string& user, const std::string& jar_id,
                 const std::string& stamp);

std::vector<purge::Sweep> purge_sweeps();

}  // namespace qm::wins
