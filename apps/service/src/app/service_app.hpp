#pragma once

#include <memory>
#include <optional>

#include "app/services.hpp"
#include "config/options.hpp"
#include "http/message.hpp"
#include "http/router.hpp"
#include "webroot/static_files.hpp"

namespace qm::app {

// The whole service behind one call: request in, answer out. The HTTP server,
// the tests and the fuzzer all drive it through handle().
class ServiceApp {
 public:
  // Opens the database (and brings its schema up to date) and the mail sink.
  explicit ServiceApp(config::Options options);
  ~ServiceApp();

  http::Response handle(http::Request& request);

  const config::Options& options() const { return options_; }
  db::Database& database() { return *db_; }

 private:
  http::Response route(http::Request& request);
  http::Response preflight(const http::Request& request);
  void add_cors_headers(const http::Request& request, http::Response& response) const;

  config::Options options_;
  std::unique_ptr<db::Database> db_;
  std::unique_ptr<mail::Mailer> mailer_;
  auth::RateLimiter limiter_;
  std::unique_ptr<auth::Authenticator> auth_;
  std::unique_ptr<Services> services_;
  http::Router router_;
  std::optional<webroot::StaticFiles> static_files_;
};

}  // namespace qm::app
