#pragma once

#include <QString>
#include <QStringList>

namespace qm::shell {

// Installed releases live side by side under one root, and one link names the
// version in use:
//
//   <root>/versions/<version>/bin/quillmoor
//   <root>/current -> versions/<version>
//
// The program the system starts later (at login, for an address) must be
// named through the link, so that an update changes what starts next. Maps
// `running` (an installed version's program, links resolved) onto the link;
// anything outside the versions folder is returned as it is.
QString stable_program_path(const QString& running, const QString& root);

// The version a path inside <root>/versions belongs to; empty otherwise.
QString installed_version_of(const QString& path, const QString& root);

// The version folders to remove once `installed` is in use: everything but
// the installed one, the one in use before (kept for one rollback) and the
// one running now.
QStringList versions_to_remove(const QStringList& folders, const QString& installed,
                               const QString& previous, const QString& running);

}  // namespace qm::shell
