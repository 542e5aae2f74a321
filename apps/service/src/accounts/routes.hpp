#pragma once

#include "app/services.hpp"
#include "http/router.hpp"

namespace qm::accounts {

// GET and PATCH /api/v1/me.
void register_routes(http::Router& router, app::Services& services);

}  // namespace qm::accounts
