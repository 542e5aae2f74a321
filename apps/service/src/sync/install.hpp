#pragma once

#include <vector>

#include "base/db/migrations.hpp"
#include "base/install.hpp"

namespace qm::sync {

// The schema steps this domain owns; their numbers are shared by all domains.
std::vector<db::Migration> migrations();

// The messages of batches and repeated writes; the batch and change-feed
// routes are wired by the service itself, once every domain is in.
void install(app::Installer& in);

}  // namespace qm::sync
