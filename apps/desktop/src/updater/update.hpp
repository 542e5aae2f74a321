#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

namespace qm::shell {

// Compares two semantic versions ("1.2.0", "v1.3.0-beta.2+build.7"; a leading
// "v" is accepted, build metadata ignored). Negative, zero or positive like
// strcmp; nullopt when either is not a version.
std::optional<int> compare_versions(const QString& a, const QString& b);

// One release for this system, out of the published manifest.
struct UpdateEntry {
  QString version;
  QString url;
  QString signature;  // Base64 of the minisign signature file
};

// Reads the manifest and picks the entry for `target`, preferring the key with
// the installer kind appended ("<target>-<kind>"). The error text otherwise.
std::variant<UpdateEntry, QString> parse_update_manifest(const QByteArray& json,
                                                         const QString& target,
                                                         const QString& kind);

// Checks `data` against a minisign signature with a minisign public key, both
// given as Base64 of their files. The key ids must match, and both the
// signature and the trusted comment must verify; prehashed and legacy
// signatures are accepted. nullopt when genuine, otherwise why not.
std::optional<QString> verify_minisign(const QByteArray& data, const QString& signature_base64,
                                       const QString& public_key_base64);

}  // namespace qm::shell
