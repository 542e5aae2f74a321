#include "app/service_app.hpp"

#include "health/routes.hpp"
#include "http/problem.hpp"
#include "http/url.hpp"
#include "log/log.hpp"

namespace qm::app {

namespace bh = boost::beast::http;

ServiceApp::ServiceApp(config::Options options) : options_(std::move(options)) {
  health::register_routes(router_, QM_SERVICE_VERSION);
  if (!options_.web_root.empty()) static_files_.emplace(options_.web_root);
}

ServiceApp::~ServiceApp() = default;

http::Response ServiceApp::handle(http::Request& request) {
  const auto version = request.raw.version();
  const auto keep_alive = request.raw.keep_alive();
  try {
    auto target = http::split_target(request.raw.target());
    request.path = std::move(target.path);
    request.query = http::parse_query(target.query);
    return route(request);
  } catch (const http::ProblemError& e) {
    return http::problem_response(e.problem(), version, keep_alive);
  } catch (const std::exception& e) {
    log::error("handler_failed", {{"path", request.path}, {"error", e.what()}});
    return http::problem_response(http::server_error(), version, keep_alive);
  }
}

http::Response ServiceApp::route(http::Request& request) {
  const auto method = request.raw.method();
  const bool api = request.path.rfind("/api/", 0) == 0 || request.path.rfind("/sanctum/", 0) == 0;
  auto match = router_.match(method, request.path);
  if (match.outcome == http::Router::Outcome::found) {
    request.params = std::move(match.params);
    return (*match.handler)(request);
  }
  if (!api && static_files_ && (method == bh::verb::get || method == bh::verb::head)) {
    if (auto res = static_files_->serve(request)) return std::move(*res);
  }
  if (match.outcome == http::Router::Outcome::method_not_allowed) {
    auto res = http::problem_response(http::method_not_allowed(), request.raw.version(),
                                      request.raw.keep_alive());
    std::string allow;
    for (auto v : match.allowed) {
      if (!allow.empty()) allow += ", ";
      allow += std::string(bh::to_string(v));
    }
    res.set(bh::field::allow, allow);
    return res;
  }
  throw http::ProblemError(http::not_found("No route for " + request.path));
}

}  // namespace qm::app
