/*
 * Adds an export of the activity_events table and registers that table with the change feed.
 */
#include "activity/install.hpp"

#include "activity/events.hpp"
#include "exports/exporters.hpp"

namespace qm::activity {

void install(app::Installer& in) {
  in.exporters.add(exports::table_exporter("activity", {"activity_events"}));
  register_feed(in.feed);
}

}  // namespace qm::activity
