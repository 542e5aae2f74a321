#pragma once

#include "app/services.hpp"
#include "http/router.hpp"

namespace qm::todo {

// GET /api/v1/todo and the writes under /api/v1/todo/todos/{id}; every write
// answers the whole new board.
void register_routes(http::Router& router, app::Services& services);

}  // namespace qm::todo
