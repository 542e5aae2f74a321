#pragma once

#include <vector>

#include "base/db/migrations.hpp"
#include "base/install.hpp"

namespace qm::gifts {

// The schema steps this domain owns; their numbers are shared by all domains.
std::vector<db::Migration> migrations();

// The gift board under /api/v1/gifts.
void install(app::Installer& in);

}  // namespace qm::gifts
