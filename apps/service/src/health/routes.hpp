/*
 * Declares the health route registration, which takes the version string by value.
 */
#pragma once

#include "base/http/router.hpp"

namespace qm::health {

void register_routes(http::Router& router, std::string version);

}  // namespace qm::health
