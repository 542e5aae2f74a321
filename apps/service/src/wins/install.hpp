#pragma once

#include <vector>

#include "base/db/migrations.hpp"
#include "base/install.hpp"

namespace qm::wins {

// The schema steps this domain owns; their numbers are shared by all domains.
std::vector<db::Migration> migrations();

// The little wins jars under /api/v1/wins.
void install(app::Installer& in);

}  // namespace qm::wins
