/*
 * Turns addresses of the desktop scheme into in-app targets drawn from a fixed list of allowed
 * paths, and resolves such targets against the current page's origin. scheme_target parses and
 * filters one address, first_scheme_target applies it across a batch, and resolve_scheme_target
 * turns the resulting path-and-query string back into a full URL.
 */
#include "scheme/scheme_routing.hpp"

#include <algorithm>
#include <array>

#include "shell_config.hpp"

namespace qm::shell {

namespace {

// Paths are compared exactly once trailing slashes are trimmed, so "/login/" matches but
// "/login/x" and "/Login" do not.
constexpr std::array kAllowedPaths{"/", "/login", "/reset-password", "/verify-email",
                                   "/settings/privacy"};

}  // namespace

QString desktop_scheme() {
  const auto configured = QString::fromLatin1(config::kDesktopScheme);
  return configured.isEmpty() ? QStringLiteral("quillmoor") : configured;
}

std::optional<QString> scheme_target(const QString& address, const QString& scheme) {
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().compare(scheme, Qt::CaseInsensitive) != 0) {
    return std::nullopt;
  }
  // Encoded forms throughout: the query must reach the page byte for byte.
  const auto host = url.host(QUrl::FullyEncoded);
  const auto own_path = url.path(QUrl::FullyEncoded);
  auto path = host.isEmpty() || host == QLatin1String("app") ? own_path
                                                             : QLatin1Char('/') + host + own_path;
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  if (path.isEmpty()) path = QStringLiteral("/");
  const bool allowed = std::any_of(kAllowedPaths.begin(), kAllowedPaths.end(),
                                   [&](const char* p) { return path == QLatin1String(p); });
  if (!allowed) return std::nullopt;
  const auto query = url.query(QUrl::FullyEncoded);
  return query.isEmpty() ? path : path + QLatin1Char('?') + query;
}

std::optional<QString> first_scheme_target(const QStringList& addresses, const QString& scheme) {
  for (const auto& address : addresses) {
    if (auto target = scheme_target(address, scheme)) return target;
  }
  return std::nullopt;
}

QUrl resolve_scheme_target(const QUrl& current, const QString& target) {
  // Keeps the scheme, user, host and port of the current page. The target's path and query replace
  // the rest, and any fragment is dropped.
  QUrl url = current.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
  const auto query_at = target.indexOf(QLatin1Char('?'));
  // Splits at the first '?'. A target without one ends up with no query, since the old query was
  // removed above.
  url.setPath(query_at < 0 ? target : target.left(query_at), QUrl::TolerantMode);
  if (query_at >= 0) url.setQuery(target.mid(query_at + 1), QUrl::TolerantMode);
  return url;
}

}  // namespace qm::shell
