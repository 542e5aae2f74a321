#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "app/app_identity.hpp"
#include "platform/platform.hpp"

namespace qm::shell::platform {

namespace {

std::optional<QString> xdg_folder(QStandardPaths::StandardLocation location) {
  const auto base = QStandardPaths::writableLocation(location);
  if (base.isEmpty()) return std::nullopt;
  return base + QLatin1Char('/') + QString::fromLatin1(kAppIdentifier);
}

QString autostart_entry_path() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/autostart/") + QString::fromLatin1(kAppIdentifier) +
         QStringLiteral(".desktop");
}

// Desktop entry Exec= quoting: double quotes around the path, with the
// characters the format reserves escaped.
QString exec_quoted(const QString& program) {
  QString out;
  for (const QChar c : program) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
        c == QLatin1Char('\\')) {
      out += QStringLiteral("\\\\");
    }
    out += c;
  }
  out.replace(QLatin1Char('%'), QStringLiteral("%%"));
  return QLatin1Char('"') + out + QLatin1Char('"');
}

}  // namespace

std::optional<QString> config_dir() {
  return xdg_folder(QStandardPaths::GenericConfigLocation);
}

std::optional<QString> local_data_dir() {
  return xdg_folder(QStandardPaths::GenericDataLocation);
}

void apply_glass_frame(QWidget&) {
  // X11 window managers draw their own frames; the floating windows are
  // frameless there and their look comes from the page alone.
}

std::optional<QString> enable_autostart(const QString& program) {
  const auto path = autostart_entry_path();
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    return QStringLiteral("cannot create the autostart folder");
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  const auto entry = QStringLiteral(
                         "[Desktop Entry]\nType=Application\nName=Quillmoor\nExec=%1 --autostart\n"
                         "X-GNOME-Autostart-enabled=true\n")
                         .arg(exec_quoted(program));
  file.write(entry.toUtf8());
  if (!file.commit()) return file.errorString();
  return std::nullopt;
}

std::optional<QString> disable_autostart() {
  QFile file(autostart_entry_path());
  if (file.exists() && !file.remove()) return file.errorString();
  return std::nullopt;
}

bool autostart_enabled() {
  return QFile::exists(autostart_entry_path());
}

}  // namespace qm::shell::platform
