/*
 * Registers GET /api/v1/health, which answers a JSON body of status "ok" and the version string
 * captured when the route is registered.
 */
#include "health/routes.hpp"

#include "base/http/json.hpp"

namespace qm::health {

void register_routes(http::Router& router, std::string version) {
  router.add(http::beast_http::verb::get, "/api/v1/health",
             [version = std::move(version)](http::Request& req) {
               boost::json::object body{{"status", "ok"}, {"version", version}};
               return http::json_body(req, body);
             });
}

}  // namespace qm::health
