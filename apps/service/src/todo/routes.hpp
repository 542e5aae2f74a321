#pragma once

#include "auth/authenticator.hpp"
#include "auth/rate_limiter.hpp"
#include "base/http/router.hpp"
#include "base/services.hpp"
#include "sync/idempotency.hpp"

namespace qm::todo {

// GET /api/v1/todo and the writes under /api/v1/todo/todos/{id}; every write
// answers the whole new board.
void register_routes(http::Router& router, app::Services& services);

// Every write answers the whole board: a repeated one answers the board as it
// stands, so replays keep no copy of it.
void register_replays(sync::ReplayDocuments& replays);

}  // namespace qm::todo
