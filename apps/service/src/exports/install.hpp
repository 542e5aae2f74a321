#pragma once

#include <vector>

#include "base/db/migrations.hpp"
#include "base/install.hpp"

namespace qm::exports {

std::vector<db::Migration> migrations();
// The export routes, the signed download and the worker that builds archives.
void install(app::Installer& installer);

}  // namespace qm::exports
