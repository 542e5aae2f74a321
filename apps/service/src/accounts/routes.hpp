#pragma once

#include "auth/authenticator.hpp"
#include "auth/rate_limiter.hpp"
#include "base/http/router.hpp"
#include "base/services.hpp"

namespace qm::accounts {

// GET and PATCH /api/v1/me.
void register_routes(http::Router& router, app::Services& services);

}  // namespace qm::accounts
