#pragma once

#include "auth/authenticator.hpp"
#include "auth/rate_limiter.hpp"
#include "base/http/router.hpp"
#include "base/services.hpp"

namespace qm::auth {

// /sanctum/csrf-cookie and everything under /api/v1/auth.
void register_routes(http::Router& router, app::Services& services);

}  // namespace qm::auth
