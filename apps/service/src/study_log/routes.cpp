/*
 * Serves the study log over HTTP: a ranged read of the whole log, the weekly goal setting, and
 * create-or-replace, patch and delete of single entries by id. Every route first requires a
 * signed-in user and decodes its path and body before the database is touched, so bad input never
 * opens a transaction. Writes go through sync::write_account and take their stamp from
 * sync::change_stamp. Entries whose source is "desk" accept only a review here; the put, patch and
 * delete routes each refuse any other change to them.
 */
#include "study_log/routes.hpp"

#include "accounts/store.hpp"
#include "auth/authenticator.hpp"
#include "base/http/json.hpp"
#include "base/http/problem.hpp"
#include "base/util/dates.hpp"
#include "base/util/ids.hpp"
#include "study_log/rules.hpp"
#include "study_log/store.hpp"
#include "sync/clock.hpp"

// Each route reads its request, runs one write or read for the signed-in
// account in one transaction and answers what it leaves behind.
namespace qm::study_log {

namespace bh = boost::beast::http;
namespace json = boost::json;

namespace {

// A path id that is not a UUID is answered as a missing entry, not as bad input; a valid one
// passes through util::lower_id before it is used as the key.
std::string entry_id(const http::Request& req) {
  const auto& id = req.params.at("id");
  if (!util::is_uuid(id)) throw http::ProblemError(http::not_found("No such entry."));
  return util::lower_id(id);
}

// The account's timezone decides which local date an entry is filed under; a missing account row
// means the signed-in user no longer exists, answered as unauthenticated.
std::string zone_of(db::Session& s, const std::string& user) {
  auto account = accounts::find_by_id(s, user);
  if (!account) throw http::ProblemError(http::unauthenticated());
  return account->timezone;
}

// The range of a read: both ends optional, each a date, the end not before
// the start.
std::pair<std::optional<std::string>, std::optional<std::string>> range_of(
    const http::Request& req) {
  // Both date errors are gathered before failing, so a client sees every bad field at once; the
  // order check runs only when both values parsed and compares them as text.
  http::FieldErrors errors;
  auto from = req.query_value("from");
  auto to = req.query_value("to");
  if (from && !util::parse_date(*from)) errors["from"] = {"Please enter a valid date."};
  if (to && !util::parse_date(*to)) errors["to"] = {"Please enter a valid date."};
  if (errors.empty() && from && to && *to < *from) {
    errors["to"] = {"The end lies before the start."};
  }
  if (!errors.empty()) throw http::ProblemError(http::validation_failed(errors));
  return {std::move(from), std::move(to)};
}

}  // namespace

void register_routes(http::Router& router, app::Services& s) {
  router.add(bh::verb::get, "/api/v1/study-log", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto range = range_of(req);
    auto log = s.db.read_value<json::object>(
        [&](db::Session& db) { return load_log(db, user, range.first, range.second); });
    return http::json_data(req, std::move(log));
  });

  // A null goal clears the setting, and the answer echoes it back as null.
  router.add(bh::verb::put, "/api/v1/study-log/settings", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto goal = decode_goal(http::parse_object_body(req));
    sync::write_account(s.db, user, [&](db::Session& db) {
      save_weekly_goal(db, user, goal, sync::change_stamp(db, user));
    });
    return http::json_data(req, json::object{{"weekly_goal_minutes",
                                              goal ? json::value(*goal) : json::value(nullptr)}});
  });

  router.add(bh::verb::put, "/api/v1/study-log/entries/{id}", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto id = entry_id(req);
    const auto in = decode_entry(http::parse_object_body(req), util::now());
    json::object entry;
    sync::write_account(s.db, user, [&](db::Session& db) {
      const auto found = find_entry(db, user, id);
      // A desk entry cannot be replaced whole, even with the same values.
      if (found && found->source == "desk") refuse_desk_entry("id");
      // The cap counts only new ids, so replacing an existing entry still works when the log holds
      // kMaxEntries rows.
      if (!found && count_entries(db, user) >= kMaxEntries) {
        http::fail_field("id", "The study log is full.");
      }
      // The date comes from started_at in the account's zone, so one instant can fall on different
      // dates for accounts in different zones, and changing the zone later leaves stored dates
      // unchanged.
      const auto date = util::date_in_zone(zone_of(db, user), in.started_at);
      save_entry(db, user, id, in, date, sync::change_stamp(db, user));
      // Reloaded after the write so the answer shows the row as stored, with its stamps.
      entry = load_entry(db, user, id);
    });
    return http::json_data(req, std::move(entry));
  });

  router.add(bh::verb::patch, "/api/v1/study-log/entries/{id}", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto id = entry_id(req);
    const auto patch = decode_patch(http::parse_object_body(req));
    json::object entry;
    sync::write_account(s.db, user, [&](db::Session& db) {
      const auto found = find_entry(db, user, id);
      if (!found) throw http::ProblemError(http::not_found("No such entry."));
      // A desk entry takes a patch only if it names neither subject nor topic_name; the error
      // lands on subject when that was sent, else on topic_name.
      if (found->source == "desk" && patch.names_given()) {
        refuse_desk_entry(patch.subject ? "subject" : "topic_name");
      }
      patch_entry(db, user, id, patch, sync::change_stamp(db, user));
      entry = load_entry(db, user, id);
    });
    return http::json_data(req, std::move(entry));
  });

  // Deleting a session that is gone already reaches the state asked for.
  router.add(bh::verb::delete_, "/api/v1/study-log/entries/{id}", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto id = entry_id(req);
    sync::write_account(s.db, user, [&](db::Session& db) {
      const auto found = find_entry(db, user, id);
      if (!found) return;
      // Desk entries cannot be deleted from the log.
      if (found->source == "desk") refuse_desk_entry("id");
      delete_entry(db, user, id);
    });
    return http::no_content(req);
  });
}

}  // namespace qm::study_log
