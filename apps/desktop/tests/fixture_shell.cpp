// The shell serving a web build packed at start from a folder, for end-to-end
// tests of what the packer and the app origin do with a bundler's output, and
// of updates from a manifest, a key and a version given by the test:
//
//   desktop_fixture_shell <web-output-folder>
//   (QM_FIXTURE_UPDATE_ENDPOINT, QM_FIXTURE_UPDATE_KEY, QM_FIXTURE_VERSION)
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <cstdio>

#include "app/shell_app.hpp"
#include "assets/asset_store.hpp"
#include "platform/platform.hpp"
#include "updater/updater.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: desktop_fixture_shell <web-output-folder>\n", stderr);
    return 2;
  }
  qm::shell::register_app_scheme();
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  const QDir root(QString::fromLocal8Bit(argv[1]));
  std::vector<qm::shell::assets::AssetFile> files;
  QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const auto path = it.next();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    files.push_back(
        {"/" + root.relativeFilePath(path).toStdString(), file.readAll().toStdString()});
  }
  const auto packed = qm::shell::assets::pack_asset_store(files, 5);
  const auto store = qm::shell::assets::AssetStore::open(
      std::as_bytes(std::span<const char>(packed.data(), packed.size())));
  const auto config = qm::shell::platform::config_dir();
  const auto data = qm::shell::platform::local_data_dir();
  if (!store || !config || !data) return 1;

  auto updates = qm::shell::default_update_settings();
  if (qEnvironmentVariableIsSet("QM_FIXTURE_UPDATE_ENDPOINT")) {
    updates.endpoint = qEnvironmentVariable("QM_FIXTURE_UPDATE_ENDPOINT");
    updates.public_key = qEnvironmentVariable("QM_FIXTURE_UPDATE_KEY");
    updates.current_version = qEnvironmentVariable("QM_FIXTURE_VERSION");
  }
  std::optional<QString> relaunch;
  int code = 0;
  {
    qm::shell::ShellApp shell(*store, {*config, *data}, {}, updates);
    shell.set_up(QCoreApplication::arguments());
    code = QApplication::exec();
    relaunch = shell.relaunch();
  }
  if (relaunch && !QProcess::startDetached(*relaunch, {})) return 1;
  return code;
}
