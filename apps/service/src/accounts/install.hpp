#pragma once

#include <vector>

#include "base/db/migrations.hpp"
#include "base/install.hpp"

namespace qm::accounts {

// The schema steps this domain owns; their numbers are shared by all domains.
std::vector<db::Migration> migrations();

// The account itself: GET and PATCH /api/v1/me.
void install(app::Installer& in);

}  // namespace qm::accounts
