#pragma once

#include "base/http/router.hpp"
#include "base/services.hpp"

namespace qm::accounts {

// PUT /me/email and its link, PUT /me/password and DELETE /me: the changes
// the person confirms with their password.
void register_change_routes(http::Router& router, app::Services& services);

}  // namespace qm::accounts
