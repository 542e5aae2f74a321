#pragma once

#include "base/http/router.hpp"
#include "base/services.hpp"
#include "sync/idempotency.hpp"

namespace qm::pocket {

// GET /api/v1/pocket and the writes under /api/v1/pocket/items/{id}; every
// write answers the whole board.
void register_routes(http::Router& router, app::Services& services);

// A repeated write answers the board as it stands.
void register_replays(sync::ReplayDocuments& replays);

}  // namespace qm::pocket
