/*
 * Parses and orders semantic versions, reads the update manifest and verifies minisign signatures
 * with libsodium. Versions are parsed into three numbers plus dot-separated pre-release
 * identifiers and compared field by field. verify_minisign decodes both Base64 files strictly and
 * checks their sizes and key ids. It then verifies the data, hashed first for prehashed
 * signatures, and finally the trusted comment with the same public key.
 */
#include "updater/update.hpp"

#include <sodium.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace qm::shell {

namespace {

// Build metadata is matched by the pattern but not stored, so two versions differing only in it
// compare equal.
struct Version {
  qulonglong major = 0, minor = 0, patch = 0;
  QStringList prerelease;
};

bool is_number(const QString& text) {
  if (text.isEmpty()) return false;
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

std::optional<Version> parse_version(QString text) {
  static const QRegularExpression pattern(QStringLiteral(
      R"(^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(?:-([0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*))?(?:\+[0-9A-Za-z.-]+)?$)"));
  text = text.trimmed();
  if (text.startsWith(QLatin1Char('v'))) text.remove(0, 1);
  const auto match = pattern.match(text);
  if (!match.hasMatch()) return std::nullopt;
  Version v;
  bool ok_major = false, ok_minor = false, ok_patch = false;
  v.major = match.captured(1).toULongLong(&ok_major);
  v.minor = match.captured(2).toULongLong(&ok_minor);
  v.patch = match.captured(3).toULongLong(&ok_patch);
  // The pattern already forbids leading zeros in the three numbers; these flags catch values too
  // large for qulonglong.
  if (!ok_major || !ok_minor || !ok_patch) return std::nullopt;
  if (match.hasCaptured(4)) v.prerelease = match.captured(4).split(QLatin1Char('.'));
  for (const auto& part : v.prerelease) {
    // Numeric identifiers have no leading zeros.
    if (is_number(part) && part.size() > 1 && part.startsWith(QLatin1Char('0'))) {
      return std::nullopt;
    }
  }
  return v;
}

// Numeric identifiers rank below alphanumeric ones, so "1" < "alpha". Having no leading zeros, a
// shorter numeric identifier is the smaller one, and equal lengths compare as text, so "9" < "10".
int compare_identifier(const QString& a, const QString& b) {
  const bool a_number = is_number(a), b_number = is_number(b);
  if (a_number && b_number) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
  }
  if (a_number != b_number) return a_number ? -1 : 1;
  // QString::compare may return any magnitude, which is why the caller reduces it with sign_of.
  return a.compare(b);
}

int sign_of(int value) {
  return (value > 0) - (value < 0);
}

std::optional<QByteArray> strict_base64(const QString& text) {
  auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return *decoded;
}

}  // namespace

std::optional<int> compare_versions(const QString& a, const QString& b) {
  const auto left = parse_version(a);
  const auto right = parse_version(b);
  if (!left || !right) return std::nullopt;
  for (const auto& [x, y] :
       {std::pair{left->major, right->major}, std::pair{left->minor, right->minor},
        std::pair{left->patch, right->patch}}) {
    // Example: 1.10.0 against 1.9.3 returns 1 at the minor field.
    if (x != y) return x < y ? -1 : 1;
  }
  // A pre-release ranks below its release.
  const bool left_release = left->prerelease.isEmpty();
  const bool right_release = right->prerelease.isEmpty();
  // Example: 1.0.0 against 1.0.0-rc.1 returns 1, and two plain releases with equal numbers return
  // 0.
  if (left_release || right_release) {
    if (left_release == right_release) return 0;
    return left_release ? 1 : -1;
  }
  const auto common = std::min(left->prerelease.size(), right->prerelease.size());
  for (qsizetype i = 0; i < common; ++i) {
    if (const int order = compare_identifier(left->prerelease[i], right->prerelease[i])) {
      return sign_of(order);
    }
  }
  // When all shared identifiers are equal, the longer list ranks higher, so 1.0.0-alpha <
  // 1.0.0-alpha.1.
  if (left->prerelease.size() == right->prerelease.size()) return 0;
  return left->prerelease.size() < right->prerelease.size() ? -1 : 1;
}

std::variant<UpdateEntry, QString> parse_update_manifest(const QByteArray& json,
                                                         const QString& target,
                                                         const QString& kind) {
  QJsonParseError error{};
  const auto document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    return QStringLiteral("the update manifest is not valid JSON");
  }
  const auto manifest = document.object();
  const auto version = manifest.value(QStringLiteral("version")).toString();
  // Comparing the version with itself only checks that it parses.
  if (!compare_versions(version, version)) {
    return QStringLiteral("the update manifest has no valid version");
  }
  const auto platforms = manifest.value(QStringLiteral("platforms")).toObject();
  // With target T and kind K, the key "T-K" is tried first, then "T". A value that is not an
  // object at either key counts as absent.
  auto entry = platforms.value(target + QLatin1Char('-') + kind);
  if (!entry.isObject()) entry = platforms.value(target);
  if (!entry.isObject()) {
    return QStringLiteral("the update manifest has no entry for %1").arg(target);
  }
  const auto platform = entry.toObject();
  const auto url = platform.value(QStringLiteral("url")).toString();
  const auto signature = platform.value(QStringLiteral("signature")).toString();
  if (url.isEmpty()) return QStringLiteral("the update manifest entry has no url");
  if (signature.isEmpty()) return QStringLiteral("the update manifest entry has no signature");
  return UpdateEntry{version, url, signature};
}

std::optional<QString> verify_minisign(const QByteArray& data, const QString& signature_base64,
                                       const QString& public_key_base64) {
  // sodium_init may be called repeatedly; only a negative result means libsodium could not start.
  if (sodium_init() < 0) return QStringLiteral("the signature check cannot start");

  // The public key file: a comment line, then "Ed" + key id (8) + key (32).
  const auto key_file = strict_base64(public_key_base64);
  if (!key_file) return QStringLiteral("the update public key is not Base64");
  const auto key_lines = QString::fromUtf8(*key_file).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Empty lines are skipped, so the key line is the second non-empty line.
  if (key_lines.size() < 2) return QStringLiteral("the update public key is malformed");
  const auto key = strict_base64(key_lines[1]);
  // The decoded key holds two algorithm bytes, an 8-byte key id and the 32-byte Ed25519 key: 42
  // bytes in all.
  if (!key || key->size() != 2 + 8 + crypto_sign_PUBLICKEYBYTES || !key->startsWith("Ed")) {
    return QStringLiteral("the update public key is malformed");
  }

  // The signature file: comment, "Ed"/"ED" + key id + signature, trusted
  // comment, and the signature over signature + trusted comment.
  const auto signature_file = strict_base64(signature_base64);
  if (!signature_file) return QStringLiteral("the update signature is not Base64");
  // Empty lines are kept here so that positions stay fixed: [1] the signature, [2] the trusted
  // comment, [3] the global signature.
  const auto lines = QString::fromUtf8(*signature_file).split(QLatin1Char('\n'));
  if (lines.size() < 4) return QStringLiteral("the update signature is malformed");
  const auto signature = strict_base64(lines[1]);
  const QString trusted_prefix = QStringLiteral("trusted comment: ");
  auto trusted_line = lines[2];
  // Only the trusted comment line has its trailing carriage return removed; the Base64 lines are
  // trimmed inside strict_base64.
  if (trusted_line.endsWith(QLatin1Char('\r'))) trusted_line.chop(1);
  const auto global = strict_base64(lines[3]);
  if (!signature || signature->size() != 2 + 8 + crypto_sign_BYTES ||
      !trusted_line.startsWith(trusted_prefix) || !global || global->size() != crypto_sign_BYTES) {
    return QStringLiteral("the update signature is malformed");
  }
  const auto algorithm = signature->left(2);
  if (algorithm != "Ed" && algorithm != "ED") {
    return QStringLiteral("the update signature uses an unknown algorithm");
  }
  // Bytes 2 to 9 of both blobs are the key id; if they differ, a different key made the signature.
  if (signature->mid(2, 8) != key->mid(2, 8)) {
    return QStringLiteral("the update was signed with another key");
  }
  // Offset 10 skips the two algorithm bytes and the eight key-id bytes.
  const auto* public_key = reinterpret_cast<const unsigned char*>(key->constData() + 10);
  const auto* signature_bytes = reinterpret_cast<const unsigned char*>(signature->constData() + 10);

  QByteArray message = data;
  // "ED" marks a prehashed signature. The copy is resized to 64 bytes and overwritten with the
  // unkeyed BLAKE2b hash of the data, and that hash is what gets verified.
  if (algorithm == "ED") {
    message.resize(crypto_generichash_BYTES_MAX);
    crypto_generichash(reinterpret_cast<unsigned char*>(message.data()), message.size(),
                       reinterpret_cast<const unsigned char*>(data.constData()),
                       static_cast<unsigned long long>(data.size()), nullptr, 0);
  }
  if (crypto_sign_verify_detached(
          signature_bytes, reinterpret_cast<const unsigned char*>(message.constData()),
          static_cast<unsigned long long>(message.size()), public_key) != 0) {
    return QStringLiteral("the update's signature does not match");
  }
  // The global signature covers the 64 raw signature bytes followed by the trusted comment text
  // without its prefix.
  QByteArray signed_comment = signature->mid(10);
  signed_comment += trusted_line.mid(trusted_prefix.size()).toUtf8();
  if (crypto_sign_verify_detached(
          reinterpret_cast<const unsigned char*>(global->constData()),
          reinterpret_cast<const unsigned char*>(signed_comment.constData()),
          static_cast<unsigned long long>(signed_comment.size()), public_key) != 0) {
    return QStringLiteral("the update's trusted comment does not match");
  }
  return std::nullopt;
}

}  // namespace qm::shell
