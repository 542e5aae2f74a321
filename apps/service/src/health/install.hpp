#pragma once

#include "base/install.hpp"

namespace qm::health {

// GET /api/v1/health.
void install(app::Installer& in);

}  // namespace qm::health
