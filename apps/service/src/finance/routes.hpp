#pragma once

#include "base/http/router.hpp"
#include "base/services.hpp"

namespace qm::finance {

// The planner's seven reads and its writes under /api/v1/finance.
void register_routes(http::Router& router, app::Services& services);

}  // namespace qm::finance
