/*
 * Wires the habit HTTP endpoints and the replay documents for repeated habit writes. Each handler
 * first resolves the signed-in user. It then decodes path ids and body through the request
 * decoders before any storage work, so a malformed request fails before a write opens. Each write
 * goes through sync::write_account with a lambda that calls one store or action function. The
 * answer is either read back afterwards by habit_answer, or filled in inside the write lambda
 * itself, as the order and tick routes do. register_replays tells the replay registry which method
 * and path pairs answer with the habit list or with one habit, and how to rebuild that body.
 */
#include "habits/routes.hpp"

#include "base/http/json.hpp"
#include "base/http/url.hpp"
#include "base/util/ids.hpp"
#include "habits/actions.hpp"
#include "habits/requests.hpp"
#include "habits/store.hpp"
#include "sync/clock.hpp"

// Each route reads its request, runs one named write or read for the
// signed-in account and answers what it leaves behind.
namespace qm::habits {

namespace bh = boost::beast::http;
namespace json = boost::json;

namespace {

// Used by the single-habit write routes once their write has returned. The answer is the habit as
// stored, with its live schedules and archive periods nested, read in a session of its own.
http::Response habit_answer(app::Services& s, http::Request& req, const std::string& user,
                            const std::string& id) {
  auto habit =
      s.db.read_value<json::object>([&](db::Session& db) { return load_habit(db, user, id); });
  return http::json_data(req, std::move(habit));
}

}  // namespace

void register_replays(sync::ReplayDocuments& replays) {
  // The order path also matches the shape /habits/{x}, but "order" fails is_uuid in the second
  // matcher, so only this document answers it.
  replays.add(
      "habit_list",
      [](std::string_view method, std::string_view path) {
        return method == "PUT" && path == "/api/v1/habits/order";
      },
      [](db::Session& db, const std::string& user,
         std::string_view) -> std::optional<json::object> {
        return json::object{{"data", load_habits(db, user)}};
      });
  // The writes that answer one habit with all its schedules and archive
  // periods, which grow with every change of rule.
  replays.add(
      "habit",
      [](std::string_view method, std::string_view path) {
        // The checks expect parts[2] to be "habits" and parts[3] the habit id. So
        // /api/v1/habits/{id}/schedules/{sid} has six parts. The entries path has seven and DELETE
        // is neither PUT nor POST, so no replay document covers them.
        const auto parts = http::split_path(path);
        return (method == "PUT" || method == "POST") && parts.size() >= 4 && parts.size() <= 6 &&
               parts[2] == "habits" && util::is_uuid(parts[3]) &&
               (parts.size() == 4 || (parts.size() == 5 && parts[4] == "archive") ||
                (parts.size() == 5 && parts[4] == "restore") ||
                (parts.size() == 6 && parts[4] == "schedules"));
      },
      [](db::Session& db, const std::string& user,
         std::string_view path) -> std::optional<json::object> {
        // Lower-cased the same way path_id lower-cases the id, so a path sent in upper case still
        // finds the stored row.
        const auto id = util::lower_id(http::split_path(path)[3]);
        const auto h = find_habit(db, user, id);
        // A habit that is missing or soft-deleted by the time of the repeat has no document to
        // rebuild, so nothing is returned.
        if (!h || h->deleted_at) return std::nullopt;
        return json::object{{"data", load_habit(db, user, id)}};
      });
}

void register_routes(http::Router& router, app::Services& s) {
  router.add(bh::verb::get, "/api/v1/habits", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    auto list =
        s.db.read_value<json::array>([&](db::Session& db) { return load_habits(db, user); });
    return http::json_data(req, std::move(list));
  });

  // Answers one page of entries plus meta.next_cursor, which is JSON null on the last page and
  // otherwise the cursor to send for the next one.
  router.add(bh::verb::get, "/api/v1/habit-entries", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto query = decode_entry_query(req);
    auto page = s.db.read_value<EntryPage>([&](db::Session& db) {
      return list_entries(db, user, query.from, query.to, query.limit, query.after);
    });
    json::object body{
        {"data", std::move(page.data)},
        {"meta", json::object{{"next_cursor", page.next_cursor ? json::value(*page.next_cursor)
                                                               : json::value(nullptr)}}}};
    return http::json_body(req, body);
  });

  // Matched before /habits/{id}: routes are tried in the order they were added.
  router.add(bh::verb::put, "/api/v1/habits/order", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto order = decode_order(req);
    json::array list;
    // The list is loaded inside the same write, so the answer shows exactly the order this write
    // left, not the state at a later read.
    sync::write_account(s.db, user, [&](db::Session& db) {
      reorder(db, user, order);
      list = load_habits(db, user);
    });
    return http::json_data(req, std::move(list));
  });

  router.add(bh::verb::put, "/api/v1/habits/{id}", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    // An unknown or malformed id answers 404 before the body is decoded.
    const auto id = path_id(req, "id", "No such habit.");
    const auto change = decode_habit_change(req);
    // Read from the request before the write opens and handed to save_habit, so every stamp in the
    // write uses this one value.
    const auto acted = sync::action_time(req);
    sync::write_account(s.db, user,
                        [&](db::Session& db) { save_habit(db, user, id, change, acted); });
    return habit_answer(s, req, user, id);
  });

  router.add(bh::verb::put, "/api/v1/habits/{id}/schedules/{scheduleId}", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto id = path_id(req, "id", "No such habit.");
    // Both ids are checked up front, each with its own 404 message.
    const auto schedule_id = path_id(req, "scheduleId", "No such schedule.");
    const auto rule = decode_schedule_rule(req);
    sync::write_account(s.db, user,
                        [&](db::Session& db) { save_schedule(db, user, id, schedule_id, rule); });
    return habit_answer(s, req, user, id);
  });

  router.add(bh::verb::post, "/api/v1/habits/{id}/archive", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto id = path_id(req, "id", "No such habit.");
    // The body names a single day under archived_from; the restore route below reads restored_from
    // instead.
    const auto from = decode_day(req, "archived_from");
    sync::write_account(s.db, user, [&](db::Session& db) { archive_habit(db, user, id, from); });
    return habit_answer(s, req, user, id);
  });

  router.add(bh::verb::post, "/api/v1/habits/{id}/restore", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto id = path_id(req, "id", "No such habit.");
    const auto from = decode_day(req, "restored_from");
    sync::write_account(s.db, user, [&](db::Session& db) { restore_habit(db, user, id, from); });
    return habit_answer(s, req, user, id);
  });

  router.add(bh::verb::delete_, "/api/v1/habits/{id}", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto id = path_id(req, "id", "No such habit.");
    sync::write_account(s.db, user, [&](db::Session& db) { remove_habit(db, user, id); });
    // Answers with no body, so there is nothing for a repeated delete to rebuild.
    return http::no_content(req);
  });

  router.add(bh::verb::put, "/api/v1/habits/{id}/entries/{type}/{start}", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto id = path_id(req, "id", "No such habit.");
    // Unlike the ids, type and start are taken from the path as they stand and passed on to tick.
    const auto& type = req.params.at("type");
    const auto& start = req.params.at("start");
    const auto request = decode_tick(req);
    const auto acted = sync::action_time(req);
    json::object entry;
    sync::write_account(s.db, user, [&](db::Session& db) {
      // The entry is assigned inside the write, so the answer is the row exactly as that write
      // left it.
      entry = tick(db, user, id, type, start, request, acted);
    });
    return http::json_data(req, std::move(entry));
  });
}

}  // namespace qm::habits
