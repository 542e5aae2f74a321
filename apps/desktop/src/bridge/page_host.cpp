#include "bridge/page_host.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

#include "app/shell_app.hpp"
#include "bridge/command_bridge.hpp"
#include "platform/platform.hpp"
#include "services/navigation_guard.hpp"
#include "shell_config.hpp"

namespace qm::shell {

bool may_open_externally(const QString& url) {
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

bool PageHost::trusted() const {
  const auto url = page_.url();
  return url.scheme() == QLatin1String(config::kAppScheme) &&
         url.host() == QLatin1String(config::kAppHost);
}

void PageHost::refuse(int id) {
  emit settled(id, false, QStringLiteral("this page may not use the shell"));
}

void PageHost::deliver(const QString& event, const QJsonValue& payload, const QString& source) {
  if (attached_ && trusted()) emit delivered(event, payload.toVariant(), source);
}

void PageHost::attach() {
  attached_ = trusted();
}

void PageHost::invoke(int id, const QString& command, const QJsonValue& arguments) {
  if (!trusted()) return refuse(id);
  const QPointer<PageHost> self(this);
  app_.commands().invoke(command, arguments, [self, id](CommandOutcome outcome) {
    if (!self) return;
    emit self->settled(id, outcome.ok,
                       outcome.ok ? outcome.value.toVariant() : QVariant(outcome.error));
  });
}

void PageHost::window(int id, const QString& operation, const QJsonValue& arguments) {
  if (!trusted()) return refuse(id);
  const auto outcome = app_.window_operation(label_, operation, arguments.toObject());
  emit settled(id, outcome.ok, outcome.ok ? outcome.value.toVariant() : QVariant(outcome.error));
}

void PageHost::autostart(int id, const QString& operation) {
  if (!trusted()) return refuse(id);
  std::optional<QString> error;
  if (operation == QLatin1String("enable")) {
    error = platform::enable_autostart(QCoreApplication::applicationFilePath());
  } else if (operation == QLatin1String("disable")) {
    error = platform::disable_autostart();
  } else if (operation == QLatin1String("is_enabled")) {
    emit settled(id, true, QVariant(platform::autostart_enabled()));
    return;
  } else {
    error = QStringLiteral("unknown autostart operation %1").arg(operation);
  }
  emit settled(id, !error, error ? QVariant(*error) : QVariant());
}

void PageHost::open_url(int id, const QString& url) {
  if (!trusted()) return refuse(id);
  if (!may_open_externally(url)) {
    emit settled(id, false,
                 QStringLiteral("only http, https, mailto and tel addresses can be opened"));
    return;
  }
  if (!open_with_system(QUrl(url, QUrl::StrictMode))) {
    emit settled(id, false, QStringLiteral("the system could not open %1").arg(url));
    return;
  }
  emit settled(id, true, QVariant());
}

void PageHost::emit_event(int id, const QString& event, const QJsonValue& payload,
                          const QString& target) {
  if (!trusted()) return refuse(id);
  app_.relay_event(label_, event, payload, target);
  emit settled(id, true, QVariant());
}

}  // namespace qm::shell
