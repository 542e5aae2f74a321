#include "study/install.hpp"

#include <chrono>

#include "base/util/clock.hpp"
#include "exports/exporters.hpp"
#include "purge/purge_job.hpp"
#include "study/messages.hpp"
#include "study/routes.hpp"
#include "sync/feed.hpp"

namespace qm::study {

void install(app::Installer& in) {
  in.exporters.add(
      exports::table_exporter("study_desk", {"study_areas", "study_topics", "study_tasks",
                                             "study_sessions", "study_exams", "study_desks"}));
  register_routes(in.router, in.services);
  // Deleted rows answer writes onto them (study_deleted) for as long as a
  // device may still hold such a write, then they go.
  for (const char* table :
       {"study_areas", "study_topics", "study_tasks", "study_sessions", "study_exams"}) {
    in.sweeps.push_back({std::string(table) + " tombstones", table, "user_id, id",
                         "deleted_at IS NOT NULL AND deleted_at < ?", [] {
                           return std::vector<db::Value>{util::format_utc(
                               util::now() - std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 sync::kTombstoneKeep))};
                         }});
  }
  in.batch_roots.emplace_back("/study");
  in.messages(message::kGerman);
}

}  // namespace qm::study
