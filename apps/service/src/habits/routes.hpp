#pragma once

#include "app/services.hpp"
#include "http/router.hpp"
#include "sync/idempotency.hpp"

namespace qm::habits {

void register_routes(http::Router& router, app::Services& services);

// The order write answers the whole habit list: a repeated one answers the
// list as it stands.
void register_replays(sync::ReplayDocuments& replays);

}  // namespace qm::habits
