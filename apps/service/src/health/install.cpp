/*
 * Hands the health route to the installer's router, with the build's QM_SERVICE_VERSION as the
 * version it reports.
 */
#include "health/install.hpp"

#include "health/routes.hpp"

namespace qm::health {

void install(app::Installer& in) {
  register_routes(in.router, QM_SERVICE_VERSION);
}

}  // namespace qm::health
