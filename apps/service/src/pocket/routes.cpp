/*
 * Serves the pocket over HTTP: one read of the whole board, and PUT, PATCH and DELETE for single
 * items. Each write checks the path id and decodes the body before any database work. It then runs
 * the change inside one account write that reloads the board too, so every write answers the board
 * as it stands after the change. A missing item gives 404 and a tombstoned one gives a 422 on id.
 * Repeating a PUT or DELETE reaches the same state without failing.
 */
#include "pocket/routes.hpp"

#include "auth/authenticator.hpp"
#include "base/http/json.hpp"
#include "base/http/problem.hpp"
#include "base/util/clock.hpp"
#include "base/util/ids.hpp"
#include "pocket/rules.hpp"
#include "pocket/store.hpp"
#include "sync/clock.hpp"

namespace qm::pocket {

namespace bh = boost::beast::http;
namespace json = boost::json;

namespace {

std::string item_id(const http::Request& req) {
  const auto& id = req.params.at("id");
  // An id that is not a UUID cannot name a stored item, so it is answered as not found and not as
  // a validation error.
  if (!util::is_uuid(id)) throw http::ProblemError(http::not_found("No such entry."));
  // Lookups and inserts use the id in the form util::lower_id returns, so different spellings of
  // one id reach the same row.
  return util::lower_id(id);
}

[[noreturn]] void gone() {
  // A tombstoned item is reported as a field error on id, which the web app can tell apart from a
  // plain 404.
  throw http::ProblemError(http::validation_failed({{"id", {"This entry no longer exists."}}}));
}

// Runs one write of the account in one transaction and answers the board after it.
http::Response write(app::Services& s, http::Request& req,
                     const std::function<void(db::Session&, const std::string& user)>& change) {
  // The account is resolved before the transaction starts, so a request without a user never opens
  // a write.
  const auto user = s.auth.require_user(req);
  json::object board;
  sync::write_account(s.db, user, [&](db::Session& db) {
    change(db, user);
    // Loaded in the same session as the change, so the answer includes it, and a throw from change
    // leaves board unset and skips the answer.
    board = load_board(db, user);
  });
  return http::json_data(req, std::move(board));
}

}  // namespace

void register_replays(sync::ReplayDocuments& replays) {
  replays.add(
      "pocket_board",
      [](std::string_view, std::string_view path) { return path.rfind("/api/v1/pocket/", 0) == 0; },
      [](db::Session& db, const std::string& user,
         std::string_view) -> std::optional<json::object> {
        // A replay answers the current board under "data", not what the original write returned.
        return json::object{{"data", load_board(db, user)}};
      });
}

void register_routes(http::Router& router, app::Services& s) {
  router.add(bh::verb::get, "/api/v1/pocket", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    // A read-only access, because GET changes nothing.
    auto board =
        s.db.read_value<json::object>([&](db::Session& db) { return load_board(db, user); });
    return http::json_data(req, std::move(board));
  });

  router.add(bh::verb::put, "/api/v1/pocket/items/{id}", [&s](http::Request& req) {
    const auto id = item_id(req);
    // The body is decoded before the transaction, so a bad body fails without touching the
    // database.
    auto text = decode_capture(http::parse_object_body(req));
    // The action time comes from sync::action_time over the request's queued time and now. It is
    // formatted as UTC and becomes the creation time of a new item.
    const auto acted = util::format_utc(sync::action_time(req.queued_at, util::now()));
    return write(s, req, [&](db::Session& db, const std::string& user) {
      auto existing = find_item(db, user, id);
      const auto stamp = sync::change_stamp(db, user);
      if (!existing) {
        // PUT on an unknown id creates the item, so a client can choose the id and send the same
        // capture again safely.
        insert_item(db, user, Item{id, std::move(text), {}, {}, acted, {}}, stamp);
        return;
      }
      if (existing->deleted_at) gone();
      // The same capture again (or a later one) sets the line it names.
      if (existing->text == text) return;
      existing->text = std::move(text);
      update_item(db, user, *existing, stamp);
    });
  });

  // Changes only the fields present in the body. The action time is taken once here and becomes
  // kept_at when an item is first kept.
  router.add(bh::verb::patch, "/api/v1/pocket/items/{id}", [&s](http::Request& req) {
    const auto id = item_id(req);
    const auto changes = decode_changes(http::parse_object_body(req));
    const auto acted = util::format_utc(sync::action_time(req.queued_at, util::now()));
    return write(s, req, [&](db::Session& db, const std::string& user) {
      auto item = find_item(db, user, id);
      if (!item) throw http::ProblemError(http::not_found("No such entry."));
      if (item->deleted_at) gone();
      apply(*item, changes, acted);
      // The item is written back with a new change stamp even when the changes leave it as it was.
      update_item(db, user, *item, sync::change_stamp(db, user));
    });
  });

  router.add(bh::verb::delete_, "/api/v1/pocket/items/{id}", [&s](http::Request& req) {
    const auto id = item_id(req);
    return write(s, req, [&](db::Session& db, const std::string& user) {
      auto item = find_item(db, user, id);
      // Unlike PUT, an unknown id here is an error, because there is nothing to delete.
      if (!item) throw http::ProblemError(http::not_found("No such entry."));
      // Deleting what is already gone reaches the state asked for.
      if (item->deleted_at) return;
      delete_item(db, user, id, sync::change_stamp(db, user));
    });
  });
}

}  // namespace qm::pocket
