#pragma once

#include "app/services.hpp"
#include "http/router.hpp"

namespace qm::habits {

void register_routes(http::Router& router, app::Services& services);

}  // namespace qm::habits
