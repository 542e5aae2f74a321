#pragma once

#include <vector>

#include "base/db/migrations.hpp"
#include "base/install.hpp"

namespace qm::habits {

// The schema steps this domain owns; their numbers are shared by all domains.
std::vector<db::Migration> migrations();

// Habits, their schedules, archive periods and ticks.
void install(app::Installer& in);

}  // namespace qm::habits
