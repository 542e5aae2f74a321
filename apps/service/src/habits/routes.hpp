#pragma once

#include "auth/authenticator.hpp"
#include "auth/rate_limiter.hpp"
#include "base/http/router.hpp"
#include "base/services.hpp"
#include "sync/idempotency.hpp"

namespace qm::habits {

void register_routes(http::Router& router, app::Services& services);

// The order write answers the whole habit list: a repeated one answers the
// list as it stands.
void register_replays(sync::ReplayDocuments& replays);

}  // namespace qm::habits
