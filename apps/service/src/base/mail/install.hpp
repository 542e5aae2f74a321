#pragma once

#include <vector>

#include "base/db/migrations.hpp"

namespace qm::mail {

// The schema steps of the outgoing mail queue.
std::vector<db::Migration> migrations();

}  // namespace qm::mail
