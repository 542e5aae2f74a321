#include "accounts/routes.hpp"

#include "accounts/rules.hpp"
#include "accounts/store.hpp"
#include "base/http/json.hpp"
#include "base/http/problem.hpp"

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
    const auto language = text::from_accept_language(req.header(bh::field::accept_language));
    std::optional<Account> account;
    s.db.write([&](db::Session& db) {
      account = find_by_id(db, user);
      if (!account) return;
      apply_profile_patch(*account, patch, language);
      save_profile(db, *account);
      account = find_by_id(db, user);
    });
    if (!account) throw http::ProblemError(http::unauthenticated());
    return http::json_data(req, to_json(*account));
  });
}

}  // namespace qm::accounts
