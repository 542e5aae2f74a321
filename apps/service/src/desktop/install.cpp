/*
 * Puts the desktop release-manifest route on the installer's router.
 */
#include "desktop/install.hpp"

#include "desktop/routes.hpp"

namespace qm::desktop {

void install(app::Installer& in) {
  register_routes(in.router, in.services);
}

}  // namespace qm::desktop
