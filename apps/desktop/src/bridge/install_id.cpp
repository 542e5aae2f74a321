/*
 * Keeps a per-install identifier in a file and turns it into a device name. A valid stored value
 * is reused; otherwise a new one is made from a random UUID and saved.
 */
#include "bridge/install_id.hpp"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

namespace qm::shell {

bool is_valid_install_id(const QString& text) {
  const auto id = text.trimmed();
  if (id.size() != 12) return false;
  for (const QChar c : id) {
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool hex = c >= QLatin1Char('a') && c <= QLatin1Char('f');
    if (!digit && !hex) return false;
  }
  return true;
}

QString read_or_create_install_id(const QString& folder) {
  const auto path = folder + QStringLiteral("/install-id");
  {
    QFile file(path);
    // Anything longer than an identifier with some white space is not one.
    if (file.open(QIODevice::ReadOnly)) {
      const auto text = QString::fromUtf8(file.read(256));
      if (is_valid_install_id(text)) return text.trimmed();
    }
  }
  // Takes the first 12 of the UUID's 32 hex digits. QSaveFile replaces the file only on commit, so
  // a failed write leaves any old file as it was.
  const auto id = QUuid::createUuid().toString(QUuid::Id128).left(12);
  if (QDir().mkpath(folder)) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(id.toLatin1());
      file.commit();
    }
  }
  return id;
}

QString device_name_for(const QString& install_id) {
  return QStringLiteral("Quillmoor desktop \u00b7 ") + install_id;
}

}  // namespace qm::shell
