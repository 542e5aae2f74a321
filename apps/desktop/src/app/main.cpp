#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include "app/main_window.hpp"
#include "app/shell_app.hpp"
#include "assets/asset_store.hpp"
#include "assets/embedded_store.hpp"
#include "shell_config.hpp"

int main(int argc, char** argv) {
  qm::shell::register_app_scheme();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillmoor"));
  QApplication::setOrganizationName(QStringLiteral("Quillmoor"));
  QApplication::setApplicationVersion(QString::fromLatin1(qm::shell::config::kShellVersion));

  const auto store = qm::shell::assets::AssetStore::open(qm::shell::assets::embedded_store_bytes());
  if (!store) {
    qCritical("error while running Quillmoor: the embedded assets are damaged");
    return 1;
  }
  const QString storage =
      QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/webview";
  QDir().mkpath(storage);

  qm::shell::ShellApp shell(*store, storage);
  const bool autostart = QCoreApplication::arguments().contains(QStringLiteral("--autostart"));
  if (!autostart) shell.main_window().show();
  return QApplication::exec();
}
