#include "app/service_app.hpp"

#include <algorithm>

#include "app/domains.hpp"
#include "auth/store.hpp"
#include "base/db/postgres_database.hpp"
#include "base/http/json.hpp"
#include "base/http/problem.hpp"
#include "base/http/url.hpp"
#include "base/log/log.hpp"
#include "base/mail/smtp.hpp"
#include "sync/answers.hpp"
#include "sync/clock.hpp"
#include "sync/idempotency.hpp"

namespace qm::app {

namespace bh = boost::beast::http;

namespace {

bool is_write(bh::verb v) {
  return v == bh::verb::post || v == bh::verb::put || v == bh::verb::patch ||
         v == bh::verb::delete_;
}

// Writes that take an Idempotency-Key: everything but signing in, the batch
// itself (whose entries carry their own ids) and deleting the account, after
// which there is no account left to keep the answer for.
bool takes_idempotency_key(bh::verb method, const std::string& path) {
  if (method == bh::verb::delete_ && path == "/api/v1/me") return false;
  return path.rfind("/api/v1/", 0) == 0 && path.rfind("/api/v1/auth/", 0) != 0 &&
         path != "/api/v1/sync/mutations";
}

// A 204 answers with nothing, in a batch as on its own: a body there is
// refused when the answer is prepared.
bool carries_body(unsigned status) {
  return status != 204 && status != 304;
}

void set_json_body(http::Response& res, std::string body) {
  res.set(bh::field::content_type, "application/json");
  res.body() = std::move(body);
  res.prepare_payload();
}

constexpr const char* kAllowedMethods = "GET, POST, PUT, PATCH, DELETE, OPTIONS";
constexpr const char* kAllowedHeaders =
    "Accept, Accept-Language, Authorization, Content-Type, Idempotency-Key, X-Requested-With, "
    "X-XSRF-TOKEN";

}  // namespace

ServiceApp::ServiceApp(config::Options options) : options_(std::move(options)) {
  db_ = db::open_database(options_.db, options_.data_dir, migrations());
  log::info("database", {{"engine", db_->backend()}, {"url", db::redact_url(options_.db)}});
  std::unique_ptr<mail::Transport> transport;
  if (options_.smtp_url.empty()) {
    transport = std::make_unique<mail::FolderTransport>(options_.mail_dir, options_.mail_from);
  } else {
    transport = std::make_unique<mail::SmtpTransport>(
        mail::SmtpSettings{options_.smtp_url, options_.smtp_user, options_.smtp_password,
                           options_.mail_from, std::chrono::seconds(60)});
  }
  mail::QueueOptions queue_options;
  queue_options.first_retry = std::chrono::seconds(options_.mail_retry_seconds);
  limiter_ = std::make_unique<auth::RateLimiter>(*db_);
  mail_ = std::make_unique<mail::MailQueue>(*db_, std::move(transport), queue_options);
  // Links into the web app follow the service's own address unless told otherwise.
  if (options_.app_url.empty()) options_.app_url = options_.public_url;
  const http::CookieScope cookies{options_.public_url.rfind("https://", 0) == 0,
                                  options_.cookie_domain, options_.cookie_same_site};
  // Kept in the database, so that a cookie one process signed is good at
  // every other.
  auth_ = std::make_unique<auth::Authenticator>(*db_, cookies, options_.desktop_origin,
                                                auth::shared_key(*db_, "anonymous_session"));
  services_ = std::make_unique<Services>(Services{options_, *db_, *mail_, *limiter_, *auth_});

  Installer installer{*services_, router_,      feed_, replays_,
                      sweeps_,    batch_roots_, jobs_, exporters_};
  for (const auto& domain : domains()) {
    if (domain.install) domain.install(installer);
  }
  // The batch runs each entry through the routes every domain added.
  sync::register_routes(
      router_, *services_, feed_, batch_roots_,
      [this](http::Request& outer, const sync::WireMutation& m, bool compact,
             sync::BatchAnswers& answers) { return run_mutation(outer, m, compact, answers); });
  // The feed's tombstones age out with every table it names.
  for (auto& sweep : sync::purge_sweeps(feed_)) sweeps_.push_back(std::move(sweep));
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
  } catch (const db::DatabaseError& e) {
    if (e.kind() != db::DatabaseError::Kind::busy &&
        e.kind() != db::DatabaseError::Kind::unavailable) {
      log::error("handler_failed", {{"path", request.path}, {"error", e.what()}});
      response = http::problem_response(http::server_error(), version, keep_alive);
    } else {
      // The transaction that failed left nothing behind; the caller tries again.
      log::warn("database_unavailable", {{"path", request.path}, {"error", e.what()}});
      const long retry = e.kind() == db::DatabaseError::Kind::busy ? 1 : 5;
      response = http::problem_response(http::service_unavailable(retry), version, keep_alive,
                                        http::request_language(request));
    }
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
    if (key.empty() || !takes_idempotency_key(method, request.path))
      return (*match.handler)(request);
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
                                            const std::string& mutation_id, bool compact,
                                            sync::BatchAnswers* batch) {
  // Without an account there is nothing to scope the id to; the handler
  // answers 401 on its own.
  const auto user = auth_->caller(request).user_id();
  if (!user) return {handler(request), false};
  const std::string method(request.raw.method_string());
  const auto version = request.raw.version();
  const auto keep_alive = request.raw.keep_alive();
  const auto kind = replays_.kind_of(method, request.path);
  // Only a document is worth leaving out; any other answer is cut down below.
  request.versions_only = compact && kind.has_value();
  sync::MutationAnswer answer;
  // The answer kept for a repeat, worked out inside the write's transaction.
  const auto settle = [&](db::Session& s) -> std::optional<sync::StoredAnswer> {
    const auto status = answer.response.result_int();
    const bool applied = status < 300;
    std::optional<std::string> versions;
    if (applied && (compact || kind)) {
      // Of a whole document, only the rows this write stamped.
      std::optional<std::string> stamp;
      if (kind && s.change_stamp) stamp = s.change_stamp->value;
      versions = boost::json::serialize(sync::compact_body(request, answer.response.body(), stamp));
    }
    std::optional<sync::StoredAnswer> stored;
    if (sync::is_final_status(status)) {
      stored = sync::StoredAnswer{method, request.path, status, answer.response.body(), {}};
      // Only an answer with a body can be a document (a 204 stays empty). A
      // document is read afresh for a full repeat; the record keeps the
      // versions of what the write changed, for a compact one.
      if (applied && kind && (request.answered_versions || !stored->body.empty())) {
        stored->kind = kind;
        stored->body = *versions;
      }
    }
    if (compact && applied && carries_body(status)) {
      set_json_body(answer.response, std::move(*versions));
    }
    return stored;
  };
  // Under the account's lock, a repeat arriving at another process at the
  // same moment waits for this one and then finds its answer. In a batch this
  // joins the batch's transaction, and the batch writes the record with its
  // others at its end.
  sync::write_account(*db_, *user, [&](db::Session& s) {
    std::optional<sync::StoredAnswer> stored;
    if (batch) {
      if (const auto* found = batch->find(mutation_id)) stored = *found;
    } else {
      stored = sync::find_answer(s, *user, mutation_id);
    }
    if (stored) {
      answer = {replay(s, *user, request, *stored, compact), true};
      return;
    }
    std::optional<sync::StoredAnswer> record;
    try {
      // One savepoint for the write and its record: a failure leaves neither.
      db_->write([&](db::Session& inner) {
        answer.response = handler(request);
        record = settle(inner);
        if (record && !batch) sync::store_answer(inner, *user, mutation_id, *record);
      });
    } catch (const http::ProblemError& e) {
      // A refusal leaves nothing of the write behind, only its record.
      answer.response =
          http::problem_response(e.problem(), version, keep_alive, http::request_language(request));
      record = settle(s);
      if (record && !batch) sync::store_answer(s, *user, mutation_id, *record);
    }
    if (record && batch) batch->keep(mutation_id, std::move(*record));
  });
  return answer;
}

http::Response ServiceApp::replay(db::Session& s, const std::string& user,
                                  const http::Request& request, const sync::StoredAnswer& stored,
                                  bool compact) const {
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
  std::string body;
  if (carries_body(stored.status) && compact && stored.status < 300) {
    // A document's record holds the versions its write left (none for one
    // stored before records kept them); any other answer is cut down.
    body = stored.kind && !stored.body.empty()
               ? stored.body
               : boost::json::serialize(
                     sync::compact_body(http::Request{}, stored.kind ? "" : stored.body));
  } else if (carries_body(stored.status)) {
    body = stored.kind ? boost::json::serialize(replays_.read(s, *stored.kind, user, request.path))
                       : stored.body;
  }
  if (!body.empty()) {
    res.set(bh::field::content_type,
            stored.status >= 400 ? "application/problem+json" : "application/json");
    res.body() = std::move(body);
  }
  res.keep_alive(keep_alive);
  res.prepare_payload();
  return res;
}

sync::MutationAnswer ServiceApp::run_mutation(http::Request& outer, const sync::WireMutation& m,
                                              bool compact, sync::BatchAnswers& answers) {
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
    inner.parsed_body = &m.body;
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
  return apply_once(inner, *match.handler, m.mutation_id, compact, &answers);
}

void ServiceApp::start_background_jobs() {
  if (purge_) return;
  purge_ = std::make_unique<purge::PurgeJob>(*db_, sweeps_);
  purge_->start();
  mail_->start();
  job_runner_ = std::make_unique<JobRunner>(jobs_);
}

}  // namespace qm::app
