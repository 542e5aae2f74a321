#pragma once

#include "base/http/router.hpp"
#include "base/services.hpp"
#include "sync/idempotency.hpp"

namespace qm::gifts {

// GET /api/v1/gifts and the writes under /api/v1/gifts/{kind}/{id}; every
// write answers the whole new board.
void register_routes(http::Router& router, app::Services& services);

// A repeated write answers the board as it stands.
void register_replays(sync::ReplayDocuments& replays);

}  // namespace qm::gifts
