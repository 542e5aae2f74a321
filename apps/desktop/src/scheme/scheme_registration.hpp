#pragma once

namespace qm::shell {

// Makes this program the system's handler for the app's addresses, unless
// the person chose another one. Asking the system takes a moment, so it runs
// beside the start; a failure is logged.
void register_scheme_handler_in_background();

}  // namespace qm::shell
