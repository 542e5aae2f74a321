#pragma once

#include <memory>
#include <optional>

#include "app/jobs.hpp"
#include "auth/authenticator.hpp"
#include "auth/rate_limiter.hpp"
#include "base/config/options.hpp"
#include "base/http/message.hpp"
#include "base/http/router.hpp"
#include "base/services.hpp"
#include "base/webroot/static_files.hpp"
#include "exports/exporters.hpp"
#include "purge/purge_job.hpp"
#include "sync/feed.hpp"
#include "sync/idempotency.hpp"
#include "sync/routes.hpp"

namespace qm::app {

// The whole service behind one call: request in, answer out. The HTTP server,
// the tests and the fuzzer all drive it through handle().
class ServiceApp {
 public:
  // Opens the database (and brings its schema up to date) and the mail sink.
  explicit ServiceApp(config::Options options);
  ~ServiceApp();

  http::Response handle(http::Request& request);

  // Starts the timers that keep the tables bounded (the service does, tests may not).
  void start_background_jobs();

  const config::Options& options() const { return options_; }
  db::Database& database() { return *db_; }
  // The change feed's tables, as the domains installed them.
  const sync::FeedRegistry& feed() const { return feed_; }
  // What a data export holds, as the domains registered it; more may be
  // added before the background jobs start.
  exports::Exporters& exporters() { return exporters_; }

 private:
  http::Response route(http::Request& request);
  // Applies a write at most once per account and mutation id, replaying the
  // first answer for a repeat; the write and its record share one transaction.
  // `compact`: an applied write answers with its rows' versions alone;
  // `batch`: the answers of the batch this write is an entry of, where its
  // record is looked for and kept (see MutationRunner).
  sync::MutationAnswer apply_once(http::Request& request, const http::Handler& handler,
                                  const std::string& mutation_id, bool compact = false,
                                  sync::BatchAnswers* batch = nullptr);
  // The answer to a repeated mutation id: the first answer, the document it
  // named as it stands now (or the versions its write left), or
  // idempotency_key_reused for another change.
  http::Response replay(db::Session& s, const std::string& user, const http::Request& request,
                        const sync::StoredAnswer& stored, bool compact) const;
  // One entry of a batch, through the same routes as a direct call.
  sync::MutationAnswer run_mutation(http::Request& outer, const sync::WireMutation& mutation,
                                    bool compact, sync::BatchAnswers& answers);
  http::Response preflight(const http::Request& request);
  void add_cors_headers(const http::Request& request, http::Response& response) const;
  enum class OriginKind { none, browser, desktop, foreign };
  OriginKind origin_kind(std::string_view origin) const;

  config::Options options_;
  std::unique_ptr<db::Database> db_;
  std::unique_ptr<mail::MailQueue> mail_;
  std::unique_ptr<auth::RateLimiter> limiter_;
  std::unique_ptr<auth::Authenticator> auth_;
  std::unique_ptr<Services> services_;
  sync::FeedRegistry feed_;
  sync::ReplayDocuments replays_;
  std::vector<purge::Sweep> sweeps_;
  std::vector<std::string> batch_roots_;
  std::vector<Job> jobs_;
  exports::Exporters exporters_;
  http::Router router_;
  std::unique_ptr<purge::PurgeJob> purge_;
  std::unique_ptr<JobRunner> job_runner_;
  std::optional<webroot::StaticFiles> static_files_;
};

}  // namespace qm::app
