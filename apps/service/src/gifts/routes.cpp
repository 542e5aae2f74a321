/*
 * Serves the gift board over HTTP: a GET answers the whole board, and each PUT, PATCH or DELETE on
 * /api/v1/gifts/{kind}/{id} changes one record and answers the board as saved. A write first
 * decodes its path and body. write then loads the board inside one account transaction and checks
 * the request against live and deleted records. It applies the change in memory, validates the
 * merged record and has save_board persist the difference.
 */
#include "gifts/routes.hpp"

#include "accounts/store.hpp"
#include "auth/authenticator.hpp"
#include "base/http/json.hpp"
#include "base/http/problem.hpp"
#include "base/util/dates.hpp"
#include "base/util/ids.hpp"
#include "gifts/rules.hpp"
#include "gifts/store.hpp"
#include "sync/clock.hpp"

namespace qm::gifts {

namespace bh = boost::beast::http;
namespace json = boost::json;

namespace {

// The account a request acts for, with its timezone and the current date in that zone.
struct Owner {
  std::string id;
  std::string zone;
  std::string today;
};

Owner owner_of(db::Session& s, const std::string& user) {
  auto account = accounts::find_by_id(s, user);
  // A session whose account row is gone is answered as unauthenticated.
  if (!account) throw http::ProblemError(http::unauthenticated());
  return {user, account->timezone, util::date_in_zone(account->timezone, util::now())};
}

// The kind and id of a write's path; anything else is no record.
Change change_of(const http::Request& req, std::string method) {
  const auto& kind = req.params.at("kind");
  const auto& id = req.params.at("id");
  if (!is_kind(kind) || !util::is_uuid(id)) {
    throw http::ProblemError(http::not_found("No such entry."));
  }
  // The id is lowercased, so differently cased spellings of one uuid address the same record and
  // match the lowercased refs.
  return {std::move(method), kind, util::lower_id(id), {}};
}

[[noreturn]] void refuse(const char* field, const char* message) {
  throw http::ProblemError(http::validation_failed({{field, {message}}}));
}

// A person or occasion the change points to must be a live record of this
// account's board.
void check_links(json::object& board, const json::object& fields) {
  for (auto [field, kind, message] :
       {std::tuple{"person_id", "people", "There is no such person."},
        std::tuple{"occasion_id", "occasions", "There is no such occasion."}}) {
    const auto* v = fields.if_contains(field);
    // Only a string id is looked up; null clears the link and an absent field leaves it as stored.
    if (v && v->is_string() && !find_record(board, kind, v->as_string())) refuse(field, message);
  }
}

// Runs one write in one transaction and answers the board after it.
http::Response write(app::Services& s, http::Request& req, Change change) {
  const auto user = s.auth.require_user(req);
  // The action time is derived from the request's queued_at and the clock; it stamps the record
  // and picks the day used for noted_on and given_on.
  const auto acted = sync::action_time(req.queued_at, util::now());
  const auto now = util::format_utc(acted);
  json::object answer;
  sync::write_account(s.db, user, [&](db::Session& db) {
    const auto owner = owner_of(db, user);
    // before stays untouched as the baseline that save_board compares against; every edit goes to
    // the copy.
    const auto before = load_board(db, user, owner.today);
    auto board = before;
    const bool live = find_record(board, change.kind, change.id) != nullptr;
    const bool deleted = !live && was_deleted(db, user, change.kind, change.id);
    if (change.method == "DELETE") {
      // Deleting what is already gone reaches the state asked for.
      if (deleted) {
        answer = before;
        return;
      }
      if (!live) throw http::ProblemError(http::not_found("No such entry."));
    } else {
      // A deleted id cannot be revived by PUT or PATCH.
      if (deleted) refuse("id", "This entry no longer exists.");
      if (!live && change.method == "PATCH") {
        throw http::ProblemError(http::not_found("No such entry."));
      }
      // The cap applies only to creation: for example, a PUT of a new person is refused once the
      // board already holds 1000 people.
      if (!live && board.at(change.kind).as_array().size() >= capacity(change.kind)) {
        refuse("id", "The gift list is full.");
      }
      check_links(board, change.fields);
    }
    // The day comes from the action time rather than owner.today, so a write queued just before
    // midnight keeps its own day.
    apply_change(board, change, now, util::date_in_zone(owner.zone, acted));
    if (change.method != "DELETE") {
      // The record exists here because PUT created it or PATCH found it live; check_record sees
      // stored and sent fields together.
      check_record(change.kind, *find_record(board, change.kind, change.id));
    }
    answer = save_board(db, user, before, board, sync::change_stamp(db, user));
  });
  return http::json_data(req, std::move(answer));
}

}  // namespace

void register_replays(sync::ReplayDocuments& replays) {
  // The prefix ends in a slash, so only the record write paths match, not the GET of the whole
  // board.
  replays.add(
      "gift_board",
      [](std::string_view, std::string_view path) { return path.rfind("/api/v1/gifts/", 0) == 0; },
      [](db::Session& db, const std::string& user,
         std::string_view) -> std::optional<json::object> {
        const auto owner = owner_of(db, user);
        return json::object{{"data", load_board(db, user, owner.today)}};
      });
}

void register_routes(http::Router& router, app::Services& s) {
  router.add(bh::verb::get, "/api/v1/gifts", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    auto board = s.db.read_value<json::object>(
        [&](db::Session& db) { return load_board(db, user, owner_of(db, user).today); });
    return http::json_data(req, std::move(board));
  });

  for (auto [verb, method] :
       {std::pair{bh::verb::put, "PUT"}, std::pair{bh::verb::patch, "PATCH"}}) {
    router.add(verb, "/api/v1/gifts/{kind}/{id}", [&s, method = method](http::Request& req) {
      auto change = change_of(req, method);
      change.fields = decode_fields(change.kind, http::parse_object_body(req));
      return write(s, req, std::move(change));
    });
  }

  router.add(bh::verb::delete_, "/api/v1/gifts/{kind}/{id}",
             [&s](http::Request& req) { return write(s, req, change_of(req, "DELETE")); });
}

}  // namespace qm::gifts
