#pragma once

#include "base/http/router.hpp"
#include "base/services.hpp"

namespace qm::study {

// The study desk under /api/v1/study: the library, areas, topics, their
// to-dos, sessions and exams.
void register_routes(http::Router& router, app::Services& s);

}  // namespace qm::study
