#include "app/service_app.hpp"

#include <algorithm>
#include <filesystem>

#include "accounts/routes.hpp"
#include "activity/events.hpp"
#include "auth/routes.hpp"
#include "auth/store.hpp"
#include "base/crypto/crypto.hpp"
#include "base/http/json.hpp"
#include "base/http/problem.hpp"
#include "base/http/url.hpp"
#include "base/log/log.hpp"
#include "desktop/routes.hpp"
#include "habits/routes.hpp"
#include "habits/store.hpp"
#include "health/routes.hpp"
#include "sync/idempotency.hpp"
#include "todo/routes.hpp"
#include "todo/store.hpp"

namespace qm::app {

namespace bh = boost::beast::http;

namespace {

bool is_write(bh::verb v) {
  return v == bh::verb::post || v == bh::verb::put || v == bh::verb::patch ||
         v == bh::verb::delete_;
}

// Writes that take an Idempotency-Key: everything but signing in and the
// batch itself (whose entries carry their own ids).
bool takes_idempotency_key(const std::string& path) {
  return path.rfind("/api/v1/", 0) == 0 && path.rfind("/api/v1/auth/", 0) != 0 &&
         path != "/api/v1/sync/mutations";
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
  auth_ = std::make_unique<auth::Authenticator>(
      *db_, secure, options_.desktop_origin,
      crypto::load_or_create_key(std::filesystem::path(options_.data_dir) / "session.key"));
  services_ = std::make_unique<Services>(Services{options_, *db_, *mailer_, limiter_, *auth_});

  health::register_routes(router_, QM_SERVICE_VERSION);
  auth::register_routes(router_, *services_);
  accounts::register_routes(router_, *services_);
  desktop::register_routes(router_, *services_);
  todo::register_routes(router_, *services_);
  todo::register_feed(feed_);
  todo::register_replays(replays_);
  habits::register_routes(router_, *services_);
  habits::register_feed(feed_);
  activity::register_feed(feed_);
  habits::register_replays(replays_);
  sync::register_routes(
      router_, *services_, feed_,
      [this](http::Request& outer, const sync::WireMutation& m) { return run_mutation(outer, m); });
  if (!options_.web_root.empty()) static_files_.emplace(options_.web_root);
}

ServiceApp::~ServiceApp() = default;

http::Response ServiceApp::handle(http::Request& request) {
  const auto version = request.raw.version();
  const auto keep_alive = request.raw.keep_alive();
  http::Response response;
  try {
    auto target = http::split_target(request.raw.target());
    // Normalised once, here: "//api/v1/x/" is the same write as "/api/v1/x".
    auto path = http::normalize_path(target.path);
    if (!path) throw http::ProblemError(http::not_found("No route for this path."));
    request.path = std::move(*path);
    request.query = http::parse_query(target.query);
    response = route(request);
  } catch (const http::ProblemError& e) {
    response =
        http::problem_response(e.problem(), version, keep_alive, http::request_language(request));
  } catch (const std::exception& e) {
    log::error("handler_failed", {{"path", request.path}, {"error", e.what()}});
    response = http::problem_response(http::server_error(), version, keep_alive);
  }
  add_cors_headers(request, response);
  return response;
}

ServiceApp::OriginKind ServiceApp::origin_kind(std::string_view origin) const {
  if (origin.empty()) return OriginKind::none;
  if (std::find(options_.allow_origins.begin(), options_.allow_origins.end(), origin) !=
      options_.allow_origins.end()) {
    return OriginKind::browser;
  }
  return origin == options_.desktop_origin ? OriginKind::desktop : OriginKind::foreign;
}

void ServiceApp::add_cors_headers(const http::Request& request, http::Response& response) const {
  const auto origin = request.header(bh::field::origin);
  const auto kind = origin_kind(origin);
  if (kind != OriginKind::browser && kind != OriginKind::desktop) return;
  response.set(bh::field::access_control_allow_origin, origin);
  // Only the browser origins may send cookies; the desktop program signs in
  // with its bearer token alone.
  if (kind == OriginKind::browser) {
    response.set(bh::field::access_control_allow_credentials, "true");
  }
  response.set(bh::field::access_control_expose_headers, "Retry-After");
  response.set(bh::field::vary, "Origin");
}

http::Response ServiceApp::preflight(const http::Request& request) {
  const auto kind = origin_kind(request.header(bh::field::origin));
  if (kind != OriginKind::browser && kind != OriginKind::desktop) {
    throw http::ProblemError(http::forbidden());
  }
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
    if (!is_write(method)) return (*match.handler)(request);
    auth_->check_csrf(request);
    const auto key = request.header("Idempotency-Key");
    if (key.empty() || !takes_idempotency_key(request.path)) return (*match.handler)(request);
    if (key.size() > 128) {
      throw http::ProblemError(http::validation_failed(
          {{"Idempotency-Key", {"An idempotency key has at most 128 characters."}}}));
    }
    auto answer = apply_once(request, *match.handler, std::string(key));
    if (answer.replayed) answer.response.set("Idempotent-Replayed", "true");
    return std::move(answer.response);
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

sync::MutationAnswer ServiceApp::apply_once(http::Request& request, const http::Handler& handler,
                                            const std::string& mutation_id) {
  // Without an account there is nothing to scope the id to; the handler
  // answers 401 on its own.
  const auto user = auth_->caller(request).user_id();
  if (!user) return {handler(request), false};
  const std::string method(request.raw.method_string());
  const auto version = request.raw.version();
  const auto keep_alive = request.raw.keep_alive();
  sync::MutationAnswer answer;
  db_->write([&](db::Session& s) {
    if (auto stored = sync::find_answer(s, *user, mutation_id)) {
      answer = {replay(s, *user, request, *stored), true};
      return;
    }
    try {
      // Its own savepoint: a refusal leaves nothing of the write behind.
      db_->write([&](db::Session&) { answer.response = handler(request); });
    } catch (const http::ProblemError& e) {
      answer.response =
          http::problem_response(e.problem(), version, keep_alive, http::request_language(request));
    }
    const auto status = answer.response.result_int();
    if (sync::is_final_status(status)) {
      sync::StoredAnswer stored{method, request.path, status, answer.response.body(), {}};
      // Only an answer with a body can be a document (a 204 stays empty).
      if (status < 300 && !stored.body.empty()) {
        stored.kind = replays_.kind_of(method, request.path);
      }
      sync::store_answer(s, *user, mutation_id, stored);
    }
  });
  return answer;
}

http::Response ServiceApp::replay(db::Session& s, const std::string& user,
                                  const http::Request& request,
                                  const sync::StoredAnswer& stored) const {
  const auto version = request.raw.version();
  const auto keep_alive = request.raw.keep_alive();
  if (stored.method != request.raw.method_string() || stored.path != request.path) {
    log::warn("idempotency_key_reused", {{"path", request.path}, {"first_path", stored.path}});
    return http::problem_response(
        http::validation_failed({{"mutation_id", {"This id was used for another change."}}},
                                "idempotency_key_reused"),
        version, keep_alive, http::request_language(request));
  }
  http::Response res{static_cast<bh::status>(stored.status), version};
  auto body = stored.kind
                  ? boost::json::serialize(replays_.read(s, *stored.kind, user, request.path))
                  : stored.body;
  if (!body.empty()) {
    res.set(bh::field::content_type,
            stored.status >= 400 ? "application/problem+json" : "application/json");
    res.body() = std::move(body);
  }
  res.keep_alive(keep_alive);
  res.prepare_payload();
  return res;
}

sync::MutationAnswer ServiceApp::run_mutation(http::Request& outer, const sync::WireMutation& m) {
  http::Request inner;
  inner.raw.method(bh::string_to_verb(m.method));
  inner.raw.target("/api/v1" + m.path);
  inner.raw.version(11);
  inner.raw.keep_alive(true);
  if (const auto lang = outer.header(bh::field::accept_language); !lang.empty()) {
    inner.raw.set(bh::field::accept_language, lang);
  }
  if (!m.body.is_null()) {
    inner.raw.set(bh::field::content_type, "application/json");
    inner.raw.body() = boost::json::serialize(m.body);
  }
  inner.raw.prepare_payload();
  inner.client_address = outer.client_address;
  inner.auth = outer.auth;  // the batch's caller, already checked
  inner.queued_at = m.client_time;
  auto target = http::split_target(inner.raw.target());
  inner.path = std::move(target.path);
  inner.query = http::parse_query(target.query);
  auto match = router_.match(inner.raw.method(), inner.path);
  if (match.outcome != http::Router::Outcome::found) {
    const auto problem = match.outcome == http::Router::Outcome::not_found
                             ? http::not_found("No route for " + m.path)
                             : http::method_not_allowed();
    return {http::problem_response(problem, 11, true, http::request_language(inner)), false};
  }
  inner.params = std::move(match.params);
  return apply_once(inner, *match.handler, m.mutation_id);
}

void ServiceApp::start_background_jobs() {
  if (purge_) return;
  auto sweeps = auth::purge_sweeps();
  for (auto& sweep : sync::purge_sweeps(feed_)) sweeps.push_back(std::move(sweep));
  purge_ = std::make_unique<purge::PurgeJob>(*db_, std::move(sweeps));
  purge_->start();
}

}  // namespace qm::app
