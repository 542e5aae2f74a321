#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include "app/main_window.hpp"
#include "app/shell_app.hpp"
#include "shell_config.hpp"

int main(int argc, char** argv) {
  // Chromium refuses its sandbox for root; the CI and container user is root.
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  qm::shell::register_app_scheme();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillmoor"));
  QApplication::setOrganizationName(QStringLiteral("Quillmoor"));
  QApplication::setApplicationVersion(QString::fromLatin1(qm::shell::config::kShellVersion));

  QString web_root = qEnvironmentVariable("QUILLMOOR_WEB_ROOT");
  if (web_root.isEmpty()) web_root = QString::fromUtf8(qm::shell::config::kWebDist);
  const QString storage =
      QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/webview";
  QDir().mkpath(storage);

  qm::shell::ShellApp shell(web_root, storage);
  const bool autostart = QCoreApplication::arguments().contains(QStringLiteral("--autostart"));
  if (!autostart) shell.main_window().show();
  return QApplication::exec();
}
