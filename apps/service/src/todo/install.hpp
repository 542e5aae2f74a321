#pragma once

#include <vector>

#include "base/db/migrations.hpp"
#include "base/install.hpp"

namespace qm::todo {

// The schema steps this domain owns; their numbers are shared by all domains.
std::vector<db::Migration> migrations();

// The to-do board under /api/v1/todo.
void install(app::Installer& in);

}  // namespace qm::todo
