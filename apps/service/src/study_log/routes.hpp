#pragma once

#include "base/http/router.hpp"
#include "base/services.hpp"

namespace qm::study_log {

// GET /api/v1/study-log, the writes of one session under
// /api/v1/study-log/entries/{id} and PUT /api/v1/study-log/settings.
void register_routes(http::Router& router, app::Services& services);

}  // namespace qm::study_log
