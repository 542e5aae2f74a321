#pragma once

#include "base/install.hpp"

namespace qm::desktop {

// The desktop program's release manifest.
void install(app::Installer& in);

}  // namespace qm::desktop
