/*
 * Connects the system-wide quick-capture shortcut to the main page. A refused registration or an
 * unattached page is logged rather than reported to the caller.
 */
#include "shortcut/quick_capture.hpp"

#include <QDebug>
#include <QJsonValue>

#include "app/shell_window.hpp"
#include "bridge/page_host.hpp"
#include "platform/platform.hpp"

namespace qm::shell {

void tell_quick_capture(ShellWindow* main) {
  if (!main || !main->host().attached()) {
    qWarning() << "quick capture: the main page cannot be told";
    return;
  }
  // The event goes out with a null payload and an empty string as the third argument.
  main->host().deliver(QStringLiteral("quill://quick-capture"), QJsonValue::Null, QString());
}

void start_quick_capture_shortcut(QObject& context, std::function<void()> pressed) {
  if (auto error = platform::register_quick_capture_shortcut(context, std::move(pressed))) {
    qWarning().noquote() << "quick-capture shortcut:" << *error;
  }
}

}  // namespace qm::shell
