#pragma once

#include "app/services.hpp"
#include "http/router.hpp"

namespace qm::auth {

// /sanctum/csrf-cookie and everything under /api/v1/auth.
void register_routes(http::Router& router, app::Services& services);

}  // namespace qm::auth
