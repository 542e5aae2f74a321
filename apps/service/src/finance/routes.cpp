/*
 * Registers the planner's HTTP routes as thin wrappers over two helpers. read authenticates, calls
 * catch_up for the account and answers one JSON value built in a read session. write
 * authenticates, takes the action time from the request and runs one change inside
 * sync::write_account. Path ids and bodies are decoded before write is entered, so a malformed
 * request answers its 404 or 422 before any account work starts. The seven record kinds that share
 * the put-by-id and delete-by-id shape are registered by one loop over kRecords; settings, debt
 * charges and the paid mark get routes of their own.
 */
#include "finance/routes.hpp"

#include "auth/authenticator.hpp"
#include "base/http/json.hpp"
#include "base/util/clock.hpp"
#include "finance/actions.hpp"
#include "finance/requests.hpp"
#include "sync/clock.hpp"

// Each route reads its request, runs one named read or write for the
// signed-in account and answers what it leaves behind.
namespace qm::finance {

namespace bh = boost::beast::http;
namespace json = boost::json;

namespace {

template <typename Read>
http::Response read(app::Services& s, http::Request& req, Read read) {
  const auto user = s.auth.require_user(req);
  // Runs before the read session opens, not inside it; the read lambda then gets the session and
  // the same user.
  catch_up(s.db, user);
  auto data = s.db.read_value<json::value>([&](db::Session& db) { return read(db, user); });
  return http::json_data(req, std::move(data));
}

// One write in one transaction, after the account's lock.
template <typename Write>
http::Response write(app::Services& s, http::Request& req, Write write) {
  const auto user = s.auth.require_user(req);
  // Taken from the request once, before the account is locked, so every step given this context
  // sees the same action time.
  const auto acted = sync::action_time(req);
  json::object out;
  bool answered = false;
  sync::write_account(s.db, user, [&](db::Session& db) {
    auto c = context(db, user, acted);
    // ensure_setup runs on each write's context before the route's own step, inside the same
    // transaction.
    ensure_setup(c);
    // Chosen at compile time from the lambda's return type: a write returning nothing answers 204
    // No Content, one returning an object answers it as JSON data.
    if constexpr (std::is_void_v<decltype(write(c))>) {
      write(c);
    } else {
      out = write(c);
      answered = true;
    }
  });
  if (!answered) return http::no_content(req);
  return http::json_data(req, std::move(out));
}

using Decoder = Row (*)(const json::object&);
using Save = json::object (*)(Context&, const std::string&, const Row&);
using Remove = void (*)(Context&, const std::string&);

// Versions and overrides share save_budget and delete_budget; these adapters bind the table so
// both fit the Save and Remove pointer types that kRecords holds.
json::object save_version(Context& c, const std::string& id, const Row& fields) {
  return save_budget(c, versions_table(), id, fields);
}
json::object save_override(Context& c, const std::string& id, const Row& fields) {
  return save_budget(c, overrides_table(), id, fields);
}
void delete_version(Context& c, const std::string& id) {
  delete_budget(c, versions_table(), id);
}
void delete_override(Context& c, const std::string& id) {
  delete_budget(c, overrides_table(), id);
}

// One record kind's id route: its path with the {id} parameter, and the functions that decode a
// PUT body, save it and delete the record.
struct Records {
  const char* path;
  Decoder decode;
  Save save;
  Remove remove;
};

// Held in static storage, so the lambdas registered below can capture an element by reference and
// keep using it for as long as the router does.
constexpr Records kRecords[] = {
    {"/api/v1/finance/categories/{id}", decode_category, save_category, delete_category},
    {"/api/v1/finance/transactions/{id}", decode_transaction, save_transaction, delete_transaction},
    {"/api/v1/finance/recurring-rules/{id}", decode_rule, save_rule, delete_rule},
    {"/api/v1/finance/budget-versions/{id}", decode_version, save_version, delete_version},
    {"/api/v1/finance/budget-overrides/{id}", decode_override, save_override, delete_override},
    {"/api/v1/finance/savings-goals/{id}", decode_goal, save_goal, delete_goal},
    {"/api/v1/finance/debts/{id}", decode_debt, save_debt, delete_debt},
};

}  // namespace

void register_routes(http::Router& router, app::Services& s) {
  router.add(bh::verb::get, "/api/v1/finance/settings", [&s](http::Request& req) {
    return read(s, req, [](db::Session& db, const std::string& user) {
      return json::value(settings_record(db, user));
    });
  });
  // The three plain lists share one handler shape; the table pointer is copied into each lambda by
  // an init capture, because the loop's variables end with the loop.
  for (auto [path, table] : {std::pair{"/api/v1/finance/categories", &categories_table()},
                             std::pair{"/api/v1/finance/recurring-rules", &rules_table()},
                             std::pair{"/api/v1/finance/savings-goals", &goals_table()}}) {
    router.add(bh::verb::get, path, [&s, table = table](http::Request& req) {
      return read(s, req, [table](db::Session& db, const std::string& user) {
        return json::value(list_of(db, user, *table));
      });
    });
  }
  router.add(bh::verb::get, "/api/v1/finance/budgets", [&s](http::Request& req) {
    return read(s, req, [](db::Session& db, const std::string& user) {
      return json::value(budgets_record(db, user));
    });
  });
  router.add(bh::verb::get, "/api/v1/finance/debts", [&s](http::Request& req) {
    return read(s, req, [](db::Session& db, const std::string& user) {
      return json::value(debts_list(db, user));
    });
  });
  router.add(bh::verb::get, "/api/v1/finance/transactions", [&s](http::Request& req) {
    // This read skips the read helper: the page is decoded first, so a bad limit or cursor fails
    // before any database work, and catch_up runs only for the first page, while a request
    // carrying a cursor reads without it.
    const auto user = s.auth.require_user(req);
    const auto page_request = decode_page(req);
    if (!page_request.after) catch_up(s.db, user);
    json::object body;
    s.db.read([&](db::Session& db) {
      const auto currency = currency_of(db, user);
      auto page = transaction_page(db, user, page_request.limit, page_request.after);
      json::array rows;
      // Each row is sent in wire form with the account's currency, which is read once per page.
      for (const auto& r : page.rows) rows.push_back(wire(transactions_table(), r, currency));
      // next_cursor is null on the last page; otherwise it encodes the last row sent, below which
      // the next request resumes.
      body = {{"data", std::move(rows)},
              {"meta",
               {{"next_cursor",
                 page.next ? json::value(encode_cursor(*page.next)) : json::value(nullptr)}}}};
    });
    return http::json_body(req, body);
  });

  router.add(bh::verb::put, "/api/v1/finance/settings", [&s](http::Request& req) {
    const auto fields = decode_settings(http::parse_object_body(req));
    return write(s, req, [&](Context& c) { return save_settings(c, fields); });
  });
  for (const auto& records : kRecords) {
    router.add(bh::verb::put, records.path, [&s, &records](http::Request& req) {
      // The id is checked before the body is parsed, so a non-UUID path answers 404 even when the
      // body is invalid too.
      const auto id = path_id(req, "id");
      const auto fields = records.decode(http::parse_object_body(req));
      return write(s, req, [&](Context& c) { return records.save(c, id, fields); });
    });
    router.add(bh::verb::delete_, records.path, [&s, &records](http::Request& req) {
      const auto id = path_id(req, "id");
      return write(s, req, [&](Context& c) { records.remove(c, id); });
    });
  }
  router.add(
      bh::verb::put, "/api/v1/finance/debts/{debtId}/charges/{id}", [&s](http::Request& req) {
        // The debt id is checked first, so it decides the 404 when both ids are bad.
        const auto debt_id = path_id(req, "debtId");
        const auto id = path_id(req, "id");
        const auto fields = decode_charge(http::parse_object_body(req));
        return write(s, req, [&](Context& c) { return save_charge(c, debt_id, id, fields); });
      });
  router.add(bh::verb::delete_, "/api/v1/finance/debts/{debtId}/charges/{id}",
             [&s](http::Request& req) {
               const auto debt_id = path_id(req, "debtId");
               const auto id = path_id(req, "id");
               return write(s, req, [&](Context& c) { delete_charge(c, debt_id, id); });
             });
  router.add(bh::verb::put, "/api/v1/finance/recurring-rules/{ruleId}/occurrences/{date}/paid",
             [&s](http::Request& req) {
               const auto rule_id = path_id(req, "ruleId");
               // The date is taken from the path as written, without the UUID check path_id
               // applies, and handed to mark_paid as it stands.
               const auto date = req.params.at("date");
               const auto request = decode_paid(http::parse_object_body(req));
               return write(s, req,
                            [&](Context& c) { return mark_paid(c, rule_id, date, request); });
             });
}

}  // namespace qm::finance
