#pragma once

#include <vector>

#include "base/db/migrations.hpp"
#include "base/install.hpp"

namespace qm::pocket {

// The schema steps this domain owns; their numbers are shared by all domains.
std::vector<db::Migration> migrations();

// The pocket under /api/v1/pocket.
void install(app::Installer& in);

}  // namespace qm::pocket
