#include <QApplication>
#include <QProcess>
#include <cstdio>
#include <exception>
#include <optional>

#include "app/rendering.hpp"
#include "app/shell_app.hpp"
#include "app/single_instance.hpp"
#include "assets/asset_store.hpp"
#include "assets/embedded_store.hpp"
#include "platform/platform.hpp"
#include "scheme/scheme_registration.hpp"
#include "shell_config.hpp"
#include "shortcut/quick_capture.hpp"

namespace {

// Runs the program; `relaunch` gets the program to start after it has ended
// (an installed update), once the running copy's name is free again.
int run(int argc, char** argv, std::optional<QString>& relaunch) {
  qm::shell::register_app_scheme();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillmoor"));
  QApplication::setApplicationVersion(QString::fromLatin1(qm::shell::config::kShellVersion));
  QApplication::setQuitOnLastWindowClosed(false);
  const auto arguments = QCoreApplication::arguments();

  // 1. One copy per user: a later start hands over its arguments and ends.
  qm::shell::SingleInstance instance(
      qm::shell::platform::single_instance_address(qm::shell::SingleInstance::profile_key())
          .value_or(QString()));
  switch (instance.claim(arguments)) {
    case qm::shell::SingleInstance::Role::forwarded:
      return 0;
    case qm::shell::SingleInstance::Role::unanswered:
      std::fputs("Quillmoor is already running but did not answer.\n", stderr);
      return 1;
    case qm::shell::SingleInstance::Role::first:
      break;
  }
  qm::shell::choose_page_rendering();
  // 3. the glass frame, 6. the opener and navigation guard and 8. the page API
  // are applied per window as it is made, 7. window state by label, and
  // 4. start with the system is asked by the page (ShellApp).
  const auto store = qm::shell::assets::AssetStore::open(qm::shell::assets::embedded_store_bytes());
  if (!store) throw std::runtime_error("the embedded assets are damaged");
  const auto config = qm::shell::platform::config_dir();
  const auto data = qm::shell::platform::local_data_dir();
  if (!config || !data) throw std::runtime_error("the application folders cannot be resolved");

  qm::shell::ShellApp shell(*store, {*config, *data});
  QObject::connect(&instance, &qm::shell::SingleInstance::arguments_received, &shell,
                   &qm::shell::ShellApp::on_second_start);
  qm::shell::platform::quit_on_termination_request(shell, [&shell] { shell.quit(); });
  // 2. The quick-capture shortcut: without it the program still runs.
  qm::shell::start_quick_capture_shortcut(shell, [&shell] { shell.quick_capture(); });
  // 5. The URL scheme: this program opens the app's addresses from now on,
  // unless the person chose another handler.
  qm::shell::register_scheme_handler_in_background();
  // 10. Set-up, then the event loop.
  shell.set_up(arguments);
  const int code = QApplication::exec();
  relaunch = shell.relaunch();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::optional<QString> relaunch;
    const int code = run(argc, argv, relaunch);
    if (relaunch && !QProcess::startDetached(*relaunch, {})) {
      std::fprintf(stderr, "Quillmoor could not start the updated version.\n");
    }
    return code;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "error while running Quillmoor: %s\n", error.what());
    return 1;
  }
}
