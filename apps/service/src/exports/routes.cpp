/*
 * Serves a person's data-export jobs through one ExportRoutes object shared by the four registered
 * handlers. request creates a job under the account's lock after checking for a pending job and
 * the one-hour spacing. latest and one read a job, and their JSON carries a freshly signed
 * ten-minute download URL whenever the job is ready. download needs no session: it checks the
 * link's signature and expiry with the key given at registration, then sends the stored archive.
 */
#include "exports/routes.hpp"

#include <chrono>
#include <cmath>

#include "auth/authenticator.hpp"
#include "base/crypto/signed_link.hpp"
#include "base/http/json.hpp"
#include "base/http/problem.hpp"
#include "base/log/log.hpp"
#include "base/util/ids.hpp"
#include "exports/store.hpp"
#include "sync/clock.hpp"

namespace qm::exports {

namespace bh = boost::beast::http;
namespace json = boost::json;

namespace {

// One export per hour, failed ones not counted.
constexpr auto kRequestSpacing = std::chrono::hours(1);
// A download link works this long; each read of a ready job makes a new one.
constexpr auto kLinkLife = std::chrono::minutes(10);
constexpr const char* kLinkPurpose = "export-download";

// Whole seconds since the epoch, the unit used for a signed link's expiry.
std::int64_t unix_seconds(util::Instant t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

class ExportRoutes {
 public:
  ExportRoutes(app::Services& s, std::string key) : s_(s), key_(std::move(key)) {}

  json::value to_json(const Job& job) const {
    json::value download = nullptr;
    if (job.status == "ready") {
      const auto until = util::now() + kLinkLife;
      // The link is signed over the purpose, the job id and the expiry time.
      const auto link = crypto::sign_link(key_, kLinkPurpose, job.id, unix_seconds(until));
      download = json::object{
          {"url", s_.options.public_url + "/api/v1/me/exports/" + job.id + "/download?expires=" +
                      std::to_string(link.expires) + "&signature=" + link.signature},
          {"expires_at", util::format_utc(util::Instant(std::chrono::seconds(link.expires)))},
      };
    }
    // An expired job keeps its row but reports no size.
    const bool gone = job.status == "expired";
    return json::object{
        {"id", job.id},
        {"status", job.status},
        {"created_at", job.created_at},
        {"expires_at", job.expires_at ? json::value(*job.expires_at) : json::value(nullptr)},
        {"size_bytes",
         job.size_bytes && !gone ? json::value(*job.size_bytes) : json::value(nullptr)},
        {"download", download},
    };
  }

  http::Response request(http::Request& req) {
    const auto user = s_.auth.require_user(req);
    std::optional<Job> job;
    // Under the account's lock: two requests at once cannot both pass the checks.
    sync::write_account(s_.db, user, [&](db::Session& db) {
      // A pending job blocks a new request with a conflict; the unique index on pending jobs
      // enforces the same rule in the database.
      if (has_pending(db, user)) {
        throw http::ProblemError(
            http::conflict("export_already_running", message::kAlreadyRunning));
      }
      // Counted from the stored jobs, so a restart or another process does
      // not open the door early.
      if (const auto last = last_counted_request(db, user)) {
        // A stored time that does not parse is not counted, so the request goes through.
        if (const auto at = util::parse_iso(*last)) {
          const auto next =
              *at + std::chrono::duration_cast<std::chrono::milliseconds>(kRequestSpacing);
          const auto left = next - util::now();
          if (left.count() > 0) {
            // Example: 90500 ms left rounds up to 91 seconds, so the retry hint is never shorter
            // than the wait.
            const auto seconds =
                static_cast<long>(std::ceil(static_cast<double>(left.count()) / 1000.0));
            throw http::ProblemError(http::rate_limited(seconds));
          }
        }
      }
      job = create_job(db, user);
    });
    // Logged only after the write has returned, with the job it created.
    log::info("export_requested", {{"account", user}, {"job", job->id}});
    return http::json_data(req, to_json(*job), bh::status::created);
  }

  http::Response latest(http::Request& req) {
    const auto user = s_.auth.require_user(req);
    const auto job =
        s_.db.read_value<std::optional<Job>>([&](db::Session& db) { return latest_job(db, user); });
    auto res = http::json_data(req, job ? to_json(*job) : json::value(nullptr));
    res.set(bh::field::cache_control, "no-store");
    return res;
  }

  http::Response one(http::Request& req) {
    const auto user = s_.auth.require_user(req);
    const auto& raw_id = req.params.at("id");
    std::optional<Job> job;
    // A malformed id goes straight to not found without a query; a valid one is lowered to match
    // the stored form.
    if (util::is_uuid(raw_id)) {
      const auto id = util::lower_id(raw_id);
      job = s_.db.read_value<std::optional<Job>>(
          [&](db::Session& db) { return find_job(db, user, id); });
    }
    if (!job) throw http::ProblemError(http::not_found(message::kUnknown));
    auto res = http::json_data(req, to_json(*job));
    res.set(bh::field::cache_control, "no-store");
    return res;
  }

  // No session: the link itself says which archive and until when, and
  // its signature that the service made it.
  http::Response download(http::Request& req) {
    const auto& raw_id = req.params.at("id");
    // A missing expires or signature becomes empty text and is judged by check_link like any other
    // value.
    const auto check =
        crypto::check_link(key_, kLinkPurpose, raw_id, req.query_value("expires").value_or(""),
                           req.query_value("signature").value_or(""), unix_seconds(util::now()));
    if (check == crypto::LinkCheck::tampered) {
      throw http::ProblemError(
          {403, "forbidden", "Forbidden", message::kLinkInvalid, {}, std::nullopt});
    }
    if (check == crypto::LinkCheck::expired) {
      throw http::ProblemError(
          {403, "forbidden", "Forbidden", message::kLinkExpired, {}, std::nullopt});
    }
    std::optional<Job> job;
    std::optional<std::string> archive;
    s_.db.read([&](db::Session& db) {
      // The job is looked up by id alone, with no account, because the signed link takes the place
      // of a session.
      job = job_by_id(db, raw_id);
      if (job && job->status == "ready") archive = archive_of(db, job->id);
    });
    // A job that does not exist, is no longer ready, or has lost its archive all get the same
    // not-found answer.
    if (!job || job->status != "ready" || !archive) {
      throw http::ProblemError(http::not_found(message::kGone));
    }
    http::Response res{bh::status::ok, req.raw.version()};
    res.set(bh::field::content_type, "application/zip");
    // The file name takes the date part of created_at, its first ten characters.
    res.set(bh::field::content_disposition,
            "attachment; filename=\"quillmoor-export-" + job->created_at.substr(0, 10) + ".zip\"");
    res.set(bh::field::cache_control, "no-store");
    res.set("Referrer-Policy", "no-referrer");
    res.set("X-Content-Type-Options", "nosniff");
    res.body() = std::move(*archive);
    res.keep_alive(req.raw.keep_alive());
    res.prepare_payload();
    return res;
  }

 private:
  app::Services& s_;
  std::string key_;
};

}  // namespace

void register_routes(http::Router& router, app::Services& services, std::string link_key) {
  // Every bound handler holds a copy of this shared pointer, so the routes object lives as long as
  // any handler that uses it.
  auto routes = std::make_shared<ExportRoutes>(services, std::move(link_key));
  // bind turns a member function into a handler that calls it on the shared routes object.
  auto bind = [routes](http::Response (ExportRoutes::*fn)(http::Request&)) {
    return [routes, fn](http::Request& req) { return ((*routes).*fn)(req); };
  };
  using V = bh::verb;
  router.add(V::post, "/api/v1/me/exports", bind(&ExportRoutes::request));
  router.add(V::get, "/api/v1/me/exports/latest", bind(&ExportRoutes::latest));
  router.add(V::get, "/api/v1/me/exports/{id}", bind(&ExportRoutes::one));
  router.add(V::get, "/api/v1/me/exports/{id}/download", bind(&ExportRoutes::download));
}

}  // namespace qm::exports
