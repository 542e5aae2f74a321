#include "app/service_app.hpp"

#include <algorithm>

#include "accounts/routes.hpp"
#include "auth/routes.hpp"
#include "health/routes.hpp"
#include "http/problem.hpp"
#include "http/url.hpp"
#include "log/log.hpp"

namespace qm::app {

namespace bh = boost::beast::http;

namespace {

bool is_write(bh::verb v) {
  return v == bh::verb::post || v == bh::verb::put || v == bh::verb::patch ||
         v == bh::verb::delete_;
}

constexpr const char* kAllowedMethods = "GET, POST, PUT, PATCH, DELETE, OPTIONS";
constexpr const char* kAllowedHeaders =
    "Accept, Accept-Language, Authorization, Content-Type, Idempotency-Key, X-Requested-With, "
    "X-XSRF-TOKEN";

}  // namespace

ServiceApp::ServiceApp(config::Options options) : options_(std::move(options)) {
  db_ = db::open_database(options_.db, options_.data_dir);
  mailer_ = std::make_unique<mail::FolderMailer>(options_.mail_dir,
                                                 "Quillmoor <no-reply@quillmoor.local>");
  const bool secure = options_.public_url.rfind("https://", 0) == 0;
  auth_ = std::make_unique<auth::Authenticator>(*db_, secure, options_.desktop_origin);
  services_ = std::make_unique<Services>(Services{options_, *db_, *mailer_, limiter_, *auth_});

  health::register_routes(router_, QM_SERVICE_VERSION);
  auth::register_routes(router_, *services_);
  accounts::register_routes(router_, *services_);
  if (!options_.web_root.empty()) static_files_.emplace(options_.web_root);
}

ServiceApp::~ServiceApp() = default;

http::Response ServiceApp::handle(http::Request& request) {
  const auto version = request.raw.version();
  const auto keep_alive = request.raw.keep_alive();
  http::Response response;
  try {
    auto target = http::split_target(request.raw.target());
    request.path = std::move(target.path);
    request.query = http::parse_query(target.query);
    response = route(request);
  } catch (const http::ProblemError& e) {
    response = http::problem_response(e.problem(), version, keep_alive);
  } catch (const std::exception& e) {
    log::error("handler_failed", {{"path", request.path}, {"error", e.what()}});
    response = http::problem_response(http::server_error(), version, keep_alive);
  }
  add_cors_headers(request, response);
  return response;
}

void ServiceApp::add_cors_headers(const http::Request& request, http::Response& response) const {
  const auto origin = request.header(bh::field::origin);
  if (origin.empty()) return;
  const bool browser = std::find(options_.allow_origins.begin(), options_.allow_origins.end(),
                                 origin) != options_.allow_origins.end();
  const bool desktop = !browser && origin == options_.desktop_origin;
  if (!browser && !desktop) return;
  response.set(bh::field::access_control_allow_origin, origin);
  // Only the browser origins may send cookies; the desktop program signs in
  // with its bearer token alone.
  if (browser) response.set(bh::field::access_control_allow_credentials, "true");
  response.set(bh::field::access_control_expose_headers, "Retry-After");
  response.set(bh::field::vary, "Origin");
}

http::Response ServiceApp::preflight(const http::Request& request) {
  const auto origin = request.header(bh::field::origin);
  const bool allowed =
      !origin.empty() && (std::find(options_.allow_origins.begin(), options_.allow_origins.end(),
                                    origin) != options_.allow_origins.end() ||
                          origin == options_.desktop_origin);
  if (!allowed) throw http::ProblemError(http::forbidden());
  http::Response res{bh::status::no_content, request.raw.version()};
  res.set(bh::field::access_control_allow_methods, kAllowedMethods);
  res.set(bh::field::access_control_allow_headers, kAllowedHeaders);
  res.set(bh::field::access_control_max_age, "600");
  res.keep_alive(request.raw.keep_alive());
  res.prepare_payload();
  return res;
}

http::Response ServiceApp::route(http::Request& request) {
  const auto method = request.raw.method();
  const bool api = request.path.rfind("/api/", 0) == 0 || request.path.rfind("/sanctum/", 0) == 0;
  if (method == bh::verb::options && api) return preflight(request);
  auto match = router_.match(method, request.path);
  if (match.outcome == http::Router::Outcome::found) {
    request.params = std::move(match.params);
    if (is_write(method)) auth_->check_csrf(request);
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
