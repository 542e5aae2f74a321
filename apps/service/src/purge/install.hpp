#pragma once

#include <vector>

#include "base/db/migrations.hpp"

namespace qm::purge {

// The schema steps this domain owns; their numbers are shared by all domains.
// The job itself is wired by the service with every domain's sweeps.
std::vector<db::Migration> migrations();

}  // namespace qm::purge
