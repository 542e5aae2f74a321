/*
 * Registers the study desk's HTTP routes on the router, each handler closing over the shared
 * services `s`. Reads ask auth for the signed-in user and run one loader from the study store
 * through s.db.read_value, answering its JSON. Writes first check the path id and decode the body,
 * then hand a change to the local write helper, which gathers the account and times and runs the
 * change inside sync::write_account. Whatever the change returns becomes the response body, and a
 * change that returns nothing yields 204.
 */
#include "study/routes.hpp"

#include <type_traits>

#include "auth/authenticator.hpp"
#include "base/http/json.hpp"
#include "base/http/problem.hpp"
#include "base/util/ids.hpp"
#include "study/actions.hpp"
#include "study/rules.hpp"
#include "study/store.hpp"
#include "sync/clock.hpp"

// Each route reads its request, runs one named write or read for the
// signed-in account in one transaction and answers what it leaves behind.
namespace qm::study {

namespace bh = boost::beast::http;
namespace json = boost::json;

namespace {

// Reads route parameter `param`; any value util::is_uuid rejects is answered as a 404 with
// `unknown`, so a malformed id looks the same as a missing one. The id is returned as
// util::lower_id gives it.
std::string path_id(const http::Request& req, const char* param, const char* unknown) {
  const auto& id = req.params.at(param);
  if (!util::is_uuid(id)) throw http::ProblemError(http::not_found(unknown));
  return util::lower_id(id);
}

// Runs `change` as one write of the account and answers its record, or 204
// when it answers none.
template <typename Change>
http::Response write(app::Services& s, http::Request& req, Change change) {
  // The account, the time the device says it acted and the server's now are fixed before the
  // transaction starts, so the change sees the same values however long it runs.
  Write w;
  w.user = s.auth.require_user(req);
  w.acted = sync::action_time(req);
  w.now = util::now();
  std::optional<json::value> answer;
  sync::write_account(s.db, w.user, [&](db::Session& db) {
    // The stamp needs the open db::Session, so it is taken inside the write, before the change
    // runs, and reaches the change through `w`.
    w.stamp = sync::change_stamp(db, w.user);
    // Chosen at compile time from the change's return type: the delete_area lambda returns void
    // and leaves `answer` empty, while save_area's result is stored as the record to send.
    if constexpr (std::is_void_v<decltype(change(db, w))>) {
      change(db, w);
    } else {
      answer = change(db, w);
    }
  });
  if (!answer) return http::no_content(req);
  return http::json_data(req, std::move(*answer));
}

}  // namespace

void register_routes(http::Router& router, app::Services& s) {
  router.add(bh::verb::get, "/api/v1/study/library", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto now = util::now();
    auto library =
        s.db.read_value<json::object>([&](db::Session& db) { return load_library(db, user, now); });
    return http::json_data(req, std::move(library));
  });

  router.add(bh::verb::get, "/api/v1/study/topics/{id}", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto id = path_id(req, "id", "No such topic.");
    auto topic = s.db.read_value<json::object>(
        [&](db::Session& db) { return load_topic_detail(db, user, id); });
    // load_topic_detail returns an empty object when no live row of this account has that id,
    // which is answered with the same 404 as a malformed id.
    if (topic.empty()) throw http::ProblemError(http::not_found("No such topic."));
    return http::json_data(req, std::move(topic));
  });

  router.add(bh::verb::put, "/api/v1/study/areas/{id}", [&s](http::Request& req) {
    const auto id = path_id(req, "id", "No such area.");
    // The body is decoded before write runs, so a refused body is answered without opening the
    // account's write transaction.
    const auto in = decode_area(http::parse_object_body(req));
    return write(s, req, [&](db::Session& db, const Write& w) { return save_area(db, w, id, in); });
  });
  router.add(bh::verb::delete_, "/api/v1/study/areas/{id}", [&s](http::Request& req) {
    const auto id = path_id(req, "id", "No such area.");
    return write(s, req, [&](db::Session& db, const Write& w) { delete_area(db, w, id); });
  });

  router.add(bh::verb::put, "/api/v1/study/topics/{id}", [&s](http::Request& req) {
    const auto id = path_id(req, "id", "No such topic.");
    const auto in = decode_topic(http::parse_object_body(req));
    return write(s, req,
                 [&](db::Session& db, const Write& w) { return save_topic(db, w, id, in); });
  });
  router.add(bh::verb::patch, "/api/v1/study/topics/{id}", [&s](http::Request& req) {
    const auto id = path_id(req, "id", "No such topic.");
    const auto change = decode_topic_change(http::parse_object_body(req));
    return write(s, req, [&](db::Session& db, const Write& w) {
      return change_topic_field(db, w, id, change);
    });
  });
  router.add(bh::verb::delete_, "/api/v1/study/topics/{id}", [&s](http::Request& req) {
    const auto id = path_id(req, "id", "No such topic.");
    return write(s, req, [&](db::Session& db, const Write& w) { delete_topic(db, w, id); });
  });

  router.add(bh::verb::put, "/api/v1/study/tasks/{id}", [&s](http::Request& req) {
    const auto id = path_id(req, "id", "No such to-do.");
    const auto in = decode_task(http::parse_object_body(req));
    return write(s, req, [&](db::Session& db, const Write& w) { return save_task(db, w, id, in); });
  });
  router.add(bh::verb::delete_, "/api/v1/study/tasks/{id}", [&s](http::Request& req) {
    const auto id = path_id(req, "id", "No such to-do.");
    return write(s, req, [&](db::Session& db, const Write& w) { delete_task(db, w, id); });
  });

  router.add(bh::verb::put, "/api/v1/study/sessions/{id}", [&s](http::Request& req) {
    const auto id = path_id(req, "id", "There is no such study session.");
    const auto in = decode_session_start(http::parse_object_body(req));
    return write(s, req,
                 [&](db::Session& db, const Write& w) { return start_session(db, w, id, in); });
  });
  // Adds three POST routes, /api/v1/study/sessions/{id}/pause, /resume and /end, which differ only
  // in the Command passed to command_session.
  for (const auto& [name, command] :
       {std::pair{"pause", Command::pause}, std::pair{"resume", Command::resume},
        std::pair{"end", Command::end}}) {
    // Copied to a plain local so each handler captures its own Command by value and keeps it after
    // the loop has finished.
    const auto which = command;
    router.add(bh::verb::post, std::string("/api/v1/study/sessions/{id}/") + name,
               [&s, which](http::Request& req) {
                 const auto id = path_id(req, "id", "There is no such study session.");
                 // Each command needs an `at` time in the body; decode_command_at refuses a body
                 // without one.
                 const auto at = decode_command_at(http::parse_object_body(req));
                 return write(s, req, [&](db::Session& db, const Write& w) {
                   return command_session(db, w, id, which, at);
                 });
               });
  }
  router.add(bh::verb::patch, "/api/v1/study/sessions/{id}", [&s](http::Request& req) {
    const auto id = path_id(req, "id", "There is no such study session.");
    const auto goal = decode_session_goal(http::parse_object_body(req));
    return write(
        s, req, [&](db::Session& db, const Write& w) { return set_session_goal(db, w, id, goal); });
  });
  router.add(bh::verb::delete_, "/api/v1/study/sessions/{id}", [&s](http::Request& req) {
    const auto id = path_id(req, "id", "There is no such study session.");
    return write(s, req, [&](db::Session& db, const Write& w) { reset_session(db, w, id); });
  });

  router.add(bh::verb::get, "/api/v1/study/exams", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    auto exams =
        s.db.read_value<json::array>([&](db::Session& db) { return load_exams(db, user); });
    return http::json_data(req, std::move(exams));
  });
  router.add(bh::verb::put, "/api/v1/study/exams/{id}", [&s](http::Request& req) {
    const auto id = path_id(req, "id", "No such exam.");
    const auto in = decode_exam(http::parse_object_body(req));
    return write(s, req,
                 [&](db::Session& db, const Write& w) { return save_exam_record(db, w, id, in); });
  });
  router.add(bh::verb::delete_, "/api/v1/study/exams/{id}", [&s](http::Request& req) {
    const auto id = path_id(req, "id", "No such exam.");
    return write(s, req, [&](db::Session& db, const Write& w) { delete_exam(db, w, id); });
  });
}

}  // namespace qm::study
