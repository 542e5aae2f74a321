/*
 * Hands URL-scheme registration to Qt's global thread pool so the start does not wait on it, and
 * logs any error text it returns.
 */
#include "scheme/scheme_registration.hpp"

#include <QDebug>
#include <QThreadPool>

#include "platform/platform.hpp"
#include "scheme/scheme_routing.hpp"

namespace qm::shell {

void register_scheme_handler_in_background() {
  // The program path and the scheme are computed here, on the calling thread, and captured by
  // value into the pooled task.
  QThreadPool::globalInstance()->start(
      [program = platform::program_for_starts(), scheme = desktop_scheme()] {
        if (auto error = platform::register_url_scheme(program, scheme)) {
          qWarning().noquote() << "URL scheme:" << *error;
        }
      });
}

}  // namespace qm::shell
