#include <QDebug>
#include <QDir>
#include <QWidget>

#include "app/app_identity.hpp"
#include "platform/platform.hpp"
#include "platform/windows/win32_shell.hpp"

namespace qm::shell::platform {

namespace {

std::optional<QString> app_folder(const std::optional<std::wstring>& base) {
  if (!base) return std::nullopt;
  return QDir::fromNativeSeparators(QString::fromStdWString(*base)) + QLatin1Char('/') +
         QString::fromLatin1(kAppIdentifier);
}

const std::wstring kRunEntryName = L"Quillmoor";

}  // namespace

std::optional<QString> config_dir() {
  return app_folder(win32::roaming_app_data_folder());
}

std::optional<QString> local_data_dir() {
  return app_folder(win32::local_app_data_folder());
}

void apply_glass_frame(QWidget& window) {
  const auto handle = reinterpret_cast<HWND>(window.winId());
  if (!win32::install_glass_frame(handle)) {
    qWarning() << "glass frame: no native window for" << window.objectName();
  }
}

std::optional<QString> enable_autostart(const QString& program) {
  const auto command = L"\"" + QDir::toNativeSeparators(program).toStdWString() + L"\" --autostart";
  if (auto error = win32::set_run_entry(kRunEntryName, command)) {
    return QString::fromStdWString(*error);
  }
  return std::nullopt;
}

std::optional<QString> disable_autostart() {
  if (auto error = win32::remove_run_entry(kRunEntryName)) return QString::fromStdWString(*error);
  return std::nullopt;
}

bool autostart_enabled() {
  return win32::has_run_entry(kRunEntryName);
}

void quit_on_termination_request(QObject&, std::function<void()>) {
  // Windows ends a windowed program through its windows (session end, close
  // messages), which the application already answers in order.
}

}  // namespace qm::shell::platform
