/*
 * Serves the to-do board over HTTP: a GET that reads the board and makes the first list if none
 * exists yet, and PUT, PATCH and DELETE on one to-do. Every write goes through board_write, which
 * runs one account transaction via sync::write_account, resolves the owner (today's date in the
 * account's time zone, its locale) and ensures the first list before the route's own change runs.
 * After the change it answers either the board reloaded in that same transaction or, when the
 * request asks for versions only, sync::versions_answer. Each write passes the ids it touched,
 * with their stamp, to sync::note_written. register_replays makes a repeated write answer the
 * board as it stands now.
 */
#include "todo/routes.hpp"

#include "accounts/store.hpp"
#include "base/http/json.hpp"
#include "base/http/problem.hpp"
#include "base/util/dates.hpp"
#include "base/util/ids.hpp"
#include "study/links.hpp"
#include "sync/answers.hpp"
#include "sync/clock.hpp"
#include "todo/rules.hpp"
#include "todo/store.hpp"

namespace qm::todo {

namespace bh = boost::beast::http;
namespace json = boost::json;

namespace {

// The account a write acts for. first_list is left empty by owner_of and filled by board_write
// before the change runs, so a PUT that creates a to-do without list_id has a list to land on.
struct Owner {
  std::string id;
  std::string today;
  std::string locale;
  std::string first_list;  // set by board_write
};

// The account's language and time zone, read once per transaction: a batch
// runs every one of its writes in one, and none of them changes the account.
accounts::Place place_of(db::Session& s, const std::string& user) {
  // Cached as std::any under a per-user key; the any_cast below must name the type stored further
  // down (accounts::Place), or it throws std::bad_any_cast.
  const auto key = "todo.place:" + user;
  if (auto it = s.memo.find(key); it != s.memo.end()) {
    return std::any_cast<accounts::Place>(it->second);
  }
  auto place = accounts::find_place(s, user);
  // An account with no place answers unauthenticated rather than failing later on a missing locale
  // or zone.
  if (!place) throw http::ProblemError(http::unauthenticated());
  s.memo[key] = *place;
  return *place;
}

Owner owner_of(db::Session& s, const std::string& user) {
  auto place = place_of(s, user);
  // today depends on the account's zone, so one instant can be different dates for two accounts.
  // It anchors check_todo's day range and which day record load_board returns.
  return {user, util::date_in_zone(place.timezone, util::now()), std::move(place.locale), {}};
}

std::string todo_id(const http::Request& req) {
  const auto& id = req.params.at("id");
  // A malformed id answers 404 like an unknown one; the lowercasing means an id sent in upper case
  // names the same row.
  if (!util::is_uuid(id)) throw http::ProblemError(http::not_found("No such to-do."));
  return util::lower_id(id);
}

[[noreturn]] void deleted() {
  throw http::ProblemError(
      http::validation_failed({{"id", {"This to-do no longer exists."}}}, "todo_deleted"));
}

// A to-do that stands for a study task takes its task along when renamed or
// ticked on the board.
void follow_link(db::Session& s, const Owner& owner, const Todo& before, const Todo& after,
                 const std::string& acted) {
  if (!after.study) return;
  const bool done = after.completed_at.has_value();
  // Only a changed title or a change of ticked state reaches the study task; edits to note, dates
  // or priority stay on the board.
  if (before.title == after.title && before.completed_at.has_value() == done) return;
  study::follow_todo(s, owner.id, after.study->task_id, after.title, done, acted, after.updated_at);
}

void check_list(db::Session& s, const Owner& owner, const Todo& t) {
  // Only live lists count, so a to-do cannot be moved onto a deleted list.
  if (!list_exists(s, owner.id, t.list_id)) {
    throw http::ProblemError(http::validation_failed({{"list_id", {"There is no such list."}}}));
  }
}

// Runs a board write and answers the board as it stands after it, or, when
// asked, the versions of the rows it wrote. `change` notes each row it writes.
template <typename Change>
http::Response board_write(app::Services& s, http::Request& req, Change change) {
  // Authentication comes before any body or database work.
  const auto user = s.auth.require_user(req);
  sync::report_written(req);
  json::object board;
  sync::write_account(s.db, user, [&](db::Session& db) {
    auto owner = owner_of(db, user);
    bool created = false;
    // The first list is ensured before change runs, so owner.first_list is always set inside it.
    // When this call made the list, its id is noted with its own change stamp, so a versions-only
    // answer names it too.
    owner.first_list = ensure_list(db, user, owner.locale, &created);
    if (created) sync::note_written(req, owner.first_list, sync::change_stamp(db, user));
    change(db, owner);
    // Loaded inside the same transaction as the change, so the answer shows the write; skipped for
    // versions-only requests.
    if (!req.versions_only) board = load_board(db, user, owner.today);
  });
  if (req.versions_only) return sync::versions_answer(req);
  return http::json_data(req, std::move(board));
}

}  // namespace

void register_replays(sync::ReplayDocuments& replays) {
  replays.add(
      "todo_board",
      [](std::string_view, std::string_view path) { return path.rfind("/api/v1/todo/", 0) == 0; },
      [](db::Session& db, const std::string& user,
         std::string_view) -> std::optional<json::object> {
        const auto owner = owner_of(db, user);
        ensure_list(db, user, owner.locale);
        return json::object{{"data", load_board(db, user, owner.today)}};
      });
}

void register_routes(http::Router& router, app::Services& s) {
  router.add(bh::verb::get, "/api/v1/todo", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    // A read-only pass first. It yields nullopt only when the account has no list yet, so the
    // write transaction below runs once per account on its first visit.
    auto board = s.db.read_value<std::optional<json::object>>(
        [&](db::Session& db) -> std::optional<json::object> {
          const auto owner = owner_of(db, user);
          if (!first_list_id(db, user)) return std::nullopt;
          return load_board(db, user, owner.today);
        });
    if (!board) {
      // First visit: the board gets its first list.
      sync::write_account(s.db, user, [&](db::Session& db) {
        const auto owner = owner_of(db, user);
        ensure_list(db, user, owner.locale);
        board = load_board(db, user, owner.today);
      });
    }
    return http::json_data(req, std::move(*board));
  });

  router.add(bh::verb::put, "/api/v1/todo/todos/{id}", [&s](http::Request& req) {
    // The id is chosen by the client, so a PUT is create-or-update: sending it again updates the
    // same row instead of making a second one.
    const auto id = todo_id(req);
    const auto fields = decode_fields(http::parse_object_body(req));
    const auto acted = sync::action_time(req);
    return board_write(s, req, [&](db::Session& db, const Owner& owner) {
      const auto stamp = sync::change_stamp(db, owner.id);
      auto existing = find_todo(db, owner.id, id);
      // A tombstoned id is refused even here, so a PUT cannot bring a deleted to-do back.
      if (existing && existing->deleted_at) deleted();
      if (existing) {
        // The same PUT again (or a later one) updates what it names.
        const auto before = *existing;
        apply_fields(*existing, fields, acted);
        // A null list_id is ignored on update: the to-do keeps its list.
        if (fields.list_id && *fields.list_id) existing->list_id = **fields.list_id;
        existing->updated_at = stamp;
        check_list(db, owner, *existing);
        check_todo(*existing, owner.today, fields);
        // moved is true only when the sent position differs from the stored one, which keeps the
        // position column out of the UPDATE otherwise.
        update_todo(db, owner.id, *existing, existing->position != before.position);
        follow_link(db, owner, before, *existing, acted);
        sync::note_written(req, id, stamp);
        return;
      }
      // decode_fields already refuses a title that trims to nothing, so this only catches a title
      // that was missing or null.
      if (!fields.title || !*fields.title) {
        throw http::ProblemError(
            http::validation_failed({{"title", {"Please fill in this field."}}}));
      }
      Todo t;
      t.id = id;
      const bool own_list = fields.list_id && *fields.list_id;
      t.list_id = own_list ? **fields.list_id : owner.first_list;
      // The new to-do's position is the number of live to-dos: with 3 live ones it gets 3.
      t.position = count_todos(db, owner.id);
      t.created_at = acted;
      t.updated_at = stamp;
      apply_fields(t, fields, acted);
      // The first list was just ensured by board_write, so only a list the client named needs
      // checking.
      if (own_list) check_list(db, owner, t);
      check_todo(t, owner.today, fields);
      insert_todo(db, owner.id, t);
      sync::note_written(req, id, stamp);
    });
  });

  router.add(bh::verb::patch, "/api/v1/todo/todos/{id}", [&s](http::Request& req) {
    const auto id = todo_id(req);
    const auto fields = decode_fields(http::parse_object_body(req));
    const auto acted = sync::action_time(req);
    return board_write(s, req, [&](db::Session& db, const Owner& owner) {
      auto t = find_todo(db, owner.id, id);
      // Unlike PUT, PATCH never creates: an unknown id is 404.
      if (!t) throw http::ProblemError(http::not_found("No such to-do."));
      if (t->deleted_at) deleted();
      // The stamp is taken only after the lookup checks pass.
      const auto stamp = sync::change_stamp(db, owner.id);
      const auto before = *t;
      apply_fields(*t, fields, acted);
      if (fields.list_id && *fields.list_id) t->list_id = **fields.list_id;
      t->updated_at = stamp;
      check_list(db, owner, *t);
      check_todo(*t, owner.today, fields);
      update_todo(db, owner.id, *t, t->position != before.position);
      follow_link(db, owner, before, *t, acted);
      sync::note_written(req, id, stamp);
    });
  });

  router.add(bh::verb::delete_, "/api/v1/todo/todos/{id}", [&s](http::Request& req) {
    const auto id = todo_id(req);
    return board_write(s, req, [&](db::Session& db, const Owner& owner) {
      auto t = find_todo(db, owner.id, id);
      if (!t) throw http::ProblemError(http::not_found("No such to-do."));
      // Deleting what is already gone reaches the state asked for: no error.
      if (t->deleted_at) return;
      const auto stamp = sync::change_stamp(db, owner.id);
      // The linked study task is dropped in the same transaction, with the same stamp as the
      // tombstones.
      if (t->study) study::drop_task_of_todo(db, owner.id, t->study->task_id, stamp);
      // Each step the delete tombstoned is noted alongside the to-do itself.
      for (auto& step : delete_todo(db, owner.id, id, stamp)) {
        sync::note_written(req, std::move(step), stamp);
      }
      sync::note_written(req, id, stamp);
    });
  });
}

}  // namespace qm::todo
