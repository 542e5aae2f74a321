#pragma once

#include "auth/authenticator.hpp"
#include "auth/rate_limiter.hpp"
#include "base/http/router.hpp"
#include "base/services.hpp"

namespace qm::desktop {

// GET /api/v1/desktop/latest.json: the desktop program's release manifest,
// served from the file named by --desktop-manifest.
void register_routes(http::Router& router, app::Services& services);

}  // namespace qm::desktop
