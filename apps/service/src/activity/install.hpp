#pragma once

#include "base/install.hpp"

namespace qm::activity {

// The activity events in the change feed.
void install(app::Installer& in);

}  // namespace qm::activity
