#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace qm::shell {

// The scheme the system hands to this program: the configured one, or
// "quillmoor" when the configuration names none.
QString desktop_scheme();

// The in-app target of one address of `scheme` ("/reset-password?token=…"),
// or nullopt when the scheme differs or the path is not one the app opens from
// outside. The host "app" stands for the root; any other host is the first
// path segment. Trailing slashes go, the query passes unchanged, the fragment
// is dropped.
std::optional<QString> scheme_target(const QString& address, const QString& scheme);

// The first address of a batch that has a target; later ones are ignored.
std::optional<QString> first_scheme_target(const QStringList& addresses, const QString& scheme);

// The target resolved against a page address: same origin, new path and query.
QUrl resolve_scheme_target(const QUrl& current, const QString& target);

}  // namespace qm::shell
