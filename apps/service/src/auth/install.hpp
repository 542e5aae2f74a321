#pragma once

#include <vector>

#include "base/db/migrations.hpp"
#include "base/install.hpp"

namespace qm::auth {

// Signing in and out, tokens, e-mail links, and the sweeps of what they leave behind.
void install(app::Installer& in);

// The schema steps this domain owns; their numbers are shared by all domains.
std::vector<db::Migration> migrations();

}  // namespace qm::auth
