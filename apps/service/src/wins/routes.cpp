#include "wins/routes.hpp"

#include "auth/authenticator.hpp"
#include "base/http/json.hpp"
#include "base/http/problem.hpp"
#include "base/util/ids.hpp"
#include "sync/clock.hpp"
#include "wins/rules.hpp"
#include "wins/store.hpp"

namespace qm::wins {

namespace bh = boost::beast::http;
namespace json = boost::json;

namespace {

constexpr std::string_view kNotes = "/api/v1/wins/memories/";

std::string note_id(const http::Request& req) {
  const auto& id = req.params.at("id");
  if (!util::is_uuid(id)) throw http::ProblemError(http::not_found("No such little win."));
  return util::lower_id(id);
}

std::string jar_id(const http::Request& req) {
  const auto& id = req.params.at("id");
  if (!util::is_uuid(id)) throw http::ProblemError(http::not_found("No such jar."));
  return util::lower_id(id);
}

[[noreturn]] void refuse(const char* field, const char* message, const char* code) {
  throw http::ProblemError(http::validation_failed({{field, {message}}}, code));
}

struct Write {
  std::string user;
  std::string stamp;
  std::string acted;  // when the device made the change
  std::optional<std::string> saved_id;
};

// Runs one write in one transaction, behind the account's lock, and answers
// the collection after it.
template <typename Change>
http::Response write(app::Services& s, http::Request& req, Change change) {
  Write w;
  w.user = s.auth.require_user(req);
  w.acted = sync::action_time(req);
  json::object answer;
  sync::write_account(s.db, w.user, [&](db::Session& db) {
    w.stamp = sync::change_stamp(db, w.user);
    ensure_first_jar(db, w.user, w.acted, w.stamp);
    change(db, w);
    answer = load_collection(db, w.user, w.saved_id);
  });
  return http::json_data(req, std::move(answer));
}

// A new note goes into the jar it names or the current one. The jar's row
// stays locked from the count to the commit, so of two notes racing for the
// last place one fills the jar and the other is refused.
void add_note(db::Session& db, Write& w, const std::string& id, const NoteFields& fields) {
  const auto target = fields.jar_id ? *fields.jar_id : find_state(db, w.user)->current_jar_id;
  const auto jar = lock_jar(db, w.user, target);
  if (!jar) refuse("jar_id", message::kNoSuchJar, "validation_failed");
  const auto count = count_notes(db, w.user, jar->id);
  if (const char* code = refusal_code(count, jar->completed_at.has_value())) {
    refuse("jar_id", count >= kCapacity ? message::kJarFull : message::kJarClosed, code);
  }
  insert_note(db, w.user, id, jar->id, fields.text, w.acted, w.stamp);
  touch_jar(db, w.user, jar->id, w.stamp);
  if (count + 1 >= kCapacity) close_jar(db, w.user, *jar, w.acted, w.stamp);
}

}  // namespace

void register_replays(sync::ReplayDocuments& replays) {
  // A repeated save names the note it saved, as the first answer did.
  replays.add(
      "wins_saved",
      [](std::string_view method, std::string_view path) {
        return method == "PUT" && path.rfind(kNotes, 0) == 0;
      },
      [](db::Session& db, const std::string& user,
         std::string_view path) -> std::optional<json::object> {
        const auto id = util::lower_id(path.substr(kNotes.size()));
        return json::object{{"data", load_collection(db, user, id)}};
      });
  replays.add(
      "wins",
      [](std::string_view, std::string_view path) { return path.rfind("/api/v1/wins/", 0) == 0; },
      [](db::Session& db, const std::string& user,
         std::string_view) -> std::optional<json::object> {
        return json::object{{"data", load_collection(db, user)}};
      });
}

void register_routes(http::Router& router, app::Services& s) {
  router.add(bh::verb::get, "/api/v1/wins", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    auto collection = s.db.read_value<std::optional<json::object>>(
        [&](db::Session& db) -> std::optional<json::object> {
          if (!find_state(db, user)) return std::nullopt;
          return load_collection(db, user);
        });
    if (!collection) {
      // First visit: the account gets its first jar.
      sync::write_account(s.db, user, [&](db::Session& db) {
        ensure_first_jar(db, user, util::format_utc(util::now()), sync::change_stamp(db, user));
        collection = load_collection(db, user);
      });
    }
    return http::json_data(req, std::move(*collection));
  });

  router.add(bh::verb::put, "/api/v1/wins/memories/{id}", [&s](http::Request& req) {
    const auto id = note_id(req);
    const auto fields = decode_note(http::parse_object_body(req));
    return write(s, req, [&](db::Session& db, Write& w) {
      const auto note = find_note(db, w.user, id);
      if (note && note->deleted) refuse("id", message::kDeleted, "wins_deleted");
      if (note) {
        // An edit replaces the text, in an open or a closed jar alike.
        update_note_text(db, w.user, id, fields.text, w.stamp);
      } else {
        add_note(db, w, id, fields);
      }
      w.saved_id = id;
    });
  });

  router.add(bh::verb::delete_, "/api/v1/wins/memories/{id}", [&s](http::Request& req) {
    const auto id = note_id(req);
    return write(s, req, [&](db::Session& db, Write& w) {
      const auto note = find_note(db, w.user, id);
      if (!note) throw http::ProblemError(http::not_found("No such little win."));
      // Deleting what is already gone reaches the state asked for.
      if (note->deleted) return;
      // A closed jar stays closed with one note fewer.
      delete_note(db, w.user, id, w.stamp);
      touch_jar(db, w.user, note->jar_id, w.stamp);
    });
  });

  router.add(bh::verb::patch, "/api/v1/wins/jars/{id}", [&s](http::Request& req) {
    const auto id = jar_id(req);
    const auto fields = decode_jar(http::parse_object_body(req));
    return write(s, req, [&](db::Session& db, Write& w) {
      if (!lock_jar(db, w.user, id)) throw http::ProblemError(http::not_found("No such jar."));
      if (fields.name) rename_jar(db, w.user, id, *fields.name, w.stamp);
      if (fields.featured) feature_jar(db, w.user, id, w.stamp);
    });
  });
}

}  // namespace qm::wins
