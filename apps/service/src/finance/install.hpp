#pragma once

#include <vector>

#include "base/db/migrations.hpp"
#include "base/install.hpp"

namespace qm::finance {

// The schema steps this domain owns; their numbers are shared by all domains.
std::vector<db::Migration> migrations();

// The budget planner under /api/v1/finance.
void install(app::Installer& in);

}  // namespace qm::finance
