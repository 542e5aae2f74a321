#include "burn/install.hpp"

#include "auth/authenticator.hpp"
#include "base/http/json.hpp"
#include "burn/urn.hpp"
#include "exports/exporters.hpp"
#include "sync/clock.hpp"

namespace qm::burn {

namespace bh = boost::beast::http;

namespace {

// Runs one change of the urn behind the account's lock. The request's body
// is never read: whatever a device sends along stays unread and unstored.
template <typename Change>
http::Response change_urn(app::Services& s, http::Request& req, Change change) {
  const auto user = s.auth.require_user(req);
  const auto at = sync::action_time(req);
  Urn urn;
  sync::write_account(s.db, user, [&](db::Session& db) {
    urn = change(load_urn(db, user), at);
    save_urn(db, user, urn, sync::change_stamp(db, user));
  });
  return http::json_data(req, to_json(urn));
}

}  // namespace

void install(app::Installer& in) {
  in.exporters.add(exports::table_exporter("burn_it", {"burn_urns"}));
  auto& s = in.services;
  in.router.add(bh::verb::get, "/api/v1/burn", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto urn = s.db.read_value<Urn>([&](db::Session& db) { return load_urn(db, user); });
    return http::json_data(req, to_json(urn));
  });
  in.router.add(bh::verb::post, "/api/v1/burn",
                [&s](http::Request& req) { return change_urn(s, req, burnt); });
  in.router.add(bh::verb::post, "/api/v1/burn/scatter",
                [&s](http::Request& req) { return change_urn(s, req, scattered); });
  in.batch_roots.emplace_back("/burn");
}

}  // namespace qm::burn
