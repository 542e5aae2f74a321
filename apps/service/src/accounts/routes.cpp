#include "accounts/routes.hpp"

#include "accounts/rules.hpp"
#include "accounts/store.hpp"
#include "base/http/json.hpp"
#include "base/http/problem.hpp"
#include "sync/clock.hpp"

namespace qm::accounts {

namespace bh = boost::beast::http;

void register_routes(http::Router& router, app::Services& s) {
  router.add(bh::verb::get, "/api/v1/me", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    auto account = s.db.read_value<std::optional<Account>>(
        [&](db::Session& db) { return find_by_id(db, user); });
    if (!account) throw http::ProblemError(http::unauthenticated());
    return http::json_data(req, to_json(*account));
  });

  router.add(bh::verb::patch, "/api/v1/me", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto patch = http::parse_object_body(req);
    std::optional<Account> account;
    // Under the account's lock: the profile is read, changed and written back
    // whole, so a change made meanwhile by another process would be lost.
    sync::write_account(s.db, user, [&](db::Session& db) {
      account = find_by_id(db, user);
      if (!account) return;
      apply_profile_patch(*account, patch);
      save_profile(db, *account);
      account = find_by_id(db, user);
    });
    if (!account) throw http::ProblemError(http::unauthenticated());
    return http::json_data(req, to_json(*account));
  });
}

}  // namespace qm::accounts
