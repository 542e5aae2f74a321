#include "activity/install.hpp"

#include "activity/events.hpp"

namespace qm::activity {

void install(app::Installer& in) {
  register_feed(in.feed);
}

}  // namespace qm::activity
