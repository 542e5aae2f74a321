#pragma once

#include "base/http/router.hpp"
#include "base/services.hpp"
#include "sync/idempotency.hpp"

namespace qm::wins {

// GET /api/v1/wins and the writes under it; every write answers the whole
// collection.
void register_routes(http::Router& router, app::Services& services);

// A repeated write answers the collection as it stands.
void register_replays(sync::ReplayDocuments& replays);

}  // namespace qm::wins
