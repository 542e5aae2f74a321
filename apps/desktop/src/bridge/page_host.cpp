/*
 * Connects one web page to the shell. Each call carries the page's load key and an id. admit
 * refuses pages not on the app origin and drops calls from a load other than the attached one; the
 * call then runs, and settle emits the answer only if that load is still current. attach, detach,
 * resume and document_gone move the attached flag and load key as documents come and go. deliver
 * forwards events only while attached.
 */
#include "bridge/page_host.hpp"

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

#include "app/shell_app.hpp"
#include "app/window_operations.hpp"
#include "bridge/command_bridge.hpp"
#include "navigation/navigation_guard.hpp"
#include "platform/platform.hpp"
#include "shell_config.hpp"

namespace qm::shell {

bool may_open_externally(const QString& url) {
  // Strict parsing refuses malformed text. http and https also need a host, and every scheme other
  // than those four is refused.
  const QUrl parsed(url, QUrl::StrictMode);
  if (!parsed.isValid()) return false;
  const auto scheme = parsed.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
    return !parsed.host().isEmpty();
  }
  return scheme == QLatin1String("mailto") || scheme == QLatin1String("tel");
}

PageHost::PageHost(QString label, QWebEnginePage& page, ShellApp& app, QObject* parent)
    : QObject(parent), label_(std::move(label)), page_(page), app_(app) {}

// Judged from the page's current address each time, so a navigation away from the app origin
// revokes access at once.
bool PageHost::trusted() const {
  const auto url = page_.url();
  return url.scheme() == QLatin1String(config::kAppScheme) &&
         url.host() == QLatin1String(config::kAppHost);
}

bool PageHost::admit(const QString& load, int id) {
  if (!trusted()) {
    // An untrusted page is told why at once, even without a matching load.
    emit settled(load, id, false, QStringLiteral("this page may not use the shell"));
    return false;
  }
  return !load.isEmpty() && load == load_;  // otherwise a call of a page that is gone
}

void PageHost::settle(const QString& load, int id, bool ok, const QVariant& value) {
  // A late answer belongs to the load that asked; a newer load never sees it.
  if (load.isEmpty() || load != load_) return;
  emit settled(load, id, ok, value);
}

void PageHost::deliver(const QString& event, const QJsonValue& payload, const QString& source) {
  if (attached_ && trusted()) emit delivered(event, payload.toVariant(), source);
}

void PageHost::attach(const QString& load) {
  // Only a trusted page with a non-empty load key is attached; otherwise the old key is cleared
  // too.
  attached_ = trusted() && !load.isEmpty();
  load_ = attached_ ? load : QString();
}

void PageHost::detach() {
  // The load key stays until the next document attaches with its own: a
  // navigation the guard cancels keeps the current document, whose calls
  // must still be answered.
  attached_ = false;
}

void PageHost::resume() {
  // Re-attaches the kept load key, for a document that stayed after detach.
  attached_ = !load_.isEmpty() && trusted();
}

void PageHost::document_gone() {
  attached_ = false;
  load_.clear();
}

void PageHost::invoke(const QString& load, int id, const QString& command,
                      const QJsonValue& arguments) {
  if (!admit(load, id)) return;
  // The command may answer later; the guard skips settling if this host has been destroyed by
  // then.
  const QPointer<PageHost> self(this);
  app_.commands().invoke(command, arguments, [self, load, id](CommandOutcome outcome) {
    if (!self) return;
    self->settle(load, id, outcome.ok,
                 outcome.ok ? outcome.value.toVariant() : QVariant(outcome.error));
  });
}

void PageHost::window(const QString& load, int id, const QString& operation,
                      const QJsonValue& arguments) {
  if (!admit(load, id)) return;
  // Window operations run synchronously and are settled at once.
  const auto outcome = run_window_operation(app_, label_, operation, arguments.toObject());
  settle(load, id, outcome.ok, outcome.ok ? outcome.value.toVariant() : QVariant(outcome.error));
}

void PageHost::autostart(const QString& load, int id, const QString& operation) {
  if (!admit(load, id)) return;
  std::optional<QString> error;
  if (operation == QLatin1String("enable")) {
    error = platform::enable_autostart(platform::program_for_starts());
  } else if (operation == QLatin1String("disable")) {
    error = platform::disable_autostart();
  } else if (operation == QLatin1String("is_enabled")) {
    settle(load, id, true, QVariant(platform::autostart_enabled()));
    return;
  } else {
    error = QStringLiteral("unknown autostart operation %1").arg(operation);
  }
  // Settles with a null value on success and the error text otherwise.
  settle(load, id, !error, error ? QVariant(*error) : QVariant());
}

void PageHost::open_url(const QString& load, int id, const QString& url) {
  if (!admit(load, id)) return;
  if (!may_open_externally(url)) {
    settle(load, id, false,
           QStringLiteral("only http, https, mailto and tel addresses can be opened"));
    return;
  }
  if (!open_with_system(QUrl(url, QUrl::StrictMode))) {
    settle(load, id, false, QStringLiteral("the system could not open %1").arg(url));
    return;
  }
  settle(load, id, true, QVariant());
}

void PageHost::emit_event(const QString& load, int id, const QString& event,
                          const QJsonValue& payload, const QString& target) {
  if (!admit(load, id)) return;
  // The event is relayed first, then the calling page gets an empty success.
  app_.relay_event(label_, event, payload, target);
  settle(load, id, true, QVariant());
}

}  // namespace qm::shell
