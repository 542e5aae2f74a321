#pragma once

#include <vector>

#include "base/db/migrations.hpp"
#include "base/install.hpp"

namespace qm::burn {

// The schema steps this domain owns; their numbers are shared by all domains.
std::vector<db::Migration> migrations();

// The urn under /api/v1/burn. Only counts are kept: no write reads a body.
void install(app::Installer& in);

}  // namespace qm::burn
