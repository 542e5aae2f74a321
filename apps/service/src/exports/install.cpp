#include "exports/install.hpp"

#include <memory>

#include "auth/store.hpp"
#include "base/util/clock.hpp"
#include "exports/routes.hpp"
#include "exports/worker.hpp"
#include "purge/purge_job.hpp"

namespace qm::exports {

namespace {

constexpr text::Translation kGerman[] = {
    {message::kAlreadyRunning, "Ein Export wird bereits vorbereitet."},
    {message::kUnknown, "Es gibt keinen Export mit dieser Kennung."},
    {message::kLinkInvalid, "Dieser Download-Link ist ungültig."},
    {message::kLinkExpired,
     "Dieser Download-Link ist abgelaufen. Öffne den Export erneut, um einen neuen zu erhalten."},
    {message::kGone, "Dieser Export ist nicht mehr verfügbar."},
};

}  // namespace

void install(app::Installer& in) {
  // Shared by every process on the database, so a link one of them made
  // downloads from any other.
  register_routes(in.router, in.services, auth::shared_key(in.services.db, "download_links"));
  in.messages(kGerman);
  auto worker = std::make_shared<Worker>(in.services, in.exporters);
  // Jobs that ended without an archive are history after a month; the hourly
  // limit only ever looks at the last one.
  in.sweeps.push_back({"export jobs", "export_jobs", "id",
                       "status IN ('failed', 'expired') AND updated_at < ?", [] {
                         return std::vector<db::Value>{
                             util::format_utc(util::now() - std::chrono::hours(24 * 30))};
                       }});
  in.jobs.push_back({"exports", std::chrono::seconds(1), std::chrono::seconds(1),
                     [worker] { worker->run_once(); }});
}

}  // namespace qm::exports
