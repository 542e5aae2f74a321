/*
 * Path arithmetic for side-by-side installed versions. It finds which version folder a path lies
 * in, rewrites a program path so it goes through the current link, and picks which version folders
 * may be deleted. All comparisons are on cleaned path strings; nothing touches the disk.
 */
#include "updater/release_layout.hpp"

#include <QDir>

namespace qm::shell {

namespace {

QString versions_prefix(const QString& root) {
  return QDir::cleanPath(root) + QStringLiteral("/versions/");
}

}  // namespace

QString installed_version_of(const QString& path, const QString& root) {
  const auto prefix = versions_prefix(root);
  const auto clean = QDir::cleanPath(path);
  if (!clean.startsWith(prefix)) return {};
  const auto rest = clean.mid(prefix.size());
  const auto slash = rest.indexOf(QLatin1Char('/'));
  // Example: root "/opt/q" and path "/opt/q/versions/1.2.0/bin/quillmoor" give "1.2.0". A path
  // with nothing after the version name gives the whole rest.
  return slash <= 0 ? rest : rest.left(slash);
}

QString stable_program_path(const QString& running, const QString& root) {
  const auto version = installed_version_of(running, root);
  if (version.isEmpty()) return running;
  // Continuing the example, `inside` is "/bin/quillmoor", so the result is
  // "/opt/q/current/bin/quillmoor".
  const auto inside = QDir::cleanPath(running).mid(versions_prefix(root).size() + version.size());
  if (inside.isEmpty()) return running;  // the version folder itself, not a program in it
  return QDir::cleanPath(root) + QStringLiteral("/current") + inside;
}

QStringList versions_to_remove(const QStringList& folders, const QString& installed,
                               const QString& previous, const QString& running) {
  QStringList doomed;
  for (const auto& folder : folders) {
    // Exact string comparison: a folder equal to any of the three kept names stays, and every
    // other folder is listed.
    if (folder == installed || folder == previous || folder == running) continue;
    doomed.append(folder);
  }
  return doomed;
}

}  // namespace qm::shell
