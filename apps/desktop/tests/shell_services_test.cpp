/*
 * Table-driven checks of the shell's URL rules: scheme_target turns one custom-scheme address into
 * an in-app path or nullopt, first_scheme_target applies it across a batch of launch arguments,
 * resolve_scheme_target puts a path onto the current page's origin, and decide_navigation sorts
 * page URLs into allow, cancel or open_externally. Each loop streams its input into the failure
 * message, so a failing row names itself.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QUrl>
#include <optional>

#include "navigation/navigation_guard.hpp"
#include "scheme/scheme_routing.hpp"

namespace qm::shell {
namespace {

// The host counts as the first path segment, and host app stands for the root. Repeated or
// trailing slashes, an empty query and a fragment are dropped, while a real query is kept encoded.
// The scheme matches in any letter case, but a bare settings or an unknown path yields nullopt.
TEST(SchemeRouting, MapsAddressesToTheAllowedInAppPaths) {
  const QString scheme = QStringLiteral("quillmoor");
  const struct {
    const char* address;
    std::optional<QString> target;
  } cases[] = {
      {"quillmoor://app/", QStringLiteral("/")},
      {"quillmoor://app", QStringLiteral("/")},
      {"quillmoor://login/", QStringLiteral("/login")},
      {"quillmoor://login//", QStringLiteral("/login")},
      {"quillmoor:///login", QStringLiteral("/login")},
      {"quillmoor://settings/privacy", QStringLiteral("/settings/privacy")},
      {"quillmoor://settings", std::nullopt},
      {"quillmoor://app/settings/privacy/", QStringLiteral("/settings/privacy")},
      {"quillmoor://reset-password?token=abc&email=a%40b.c",
       QStringLiteral("/reset-password?token=abc&email=a%40b.c")},
      {"quillmoor://verify-email/?status=ok#top", QStringLiteral("/verify-email?status=ok")},
      {"quillmoor://login?", QStringLiteral("/login")},
      {"quillmoor://tools/finance", std::nullopt},
      {"QuillMoor://login", QStringLiteral("/login")},
      {"https://app/login", std::nullopt},
      {"other://login", std::nullopt},
      {"--autostart", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scheme_target(QString::fromLatin1(c.address), scheme), c.target) << c.address;
  }
}

TEST(SchemeRouting, UsesOnlyTheFirstAllowedAddressOfABatch) {
  const QString scheme = QStringLiteral("quillmoor");
  // nowhere has no target, so the batch falls through to the next address.
  EXPECT_EQ(
      first_scheme_target(
          {QStringLiteral("quillmoor://nowhere"), QStringLiteral("quillmoor://login")}, scheme),
      QStringLiteral("/login"));
  // Both addresses map, and the earlier one wins.
  EXPECT_EQ(first_scheme_target(
                {QStringLiteral("quillmoor://app"), QStringLiteral("quillmoor://login")}, scheme),
            QStringLiteral("/"));
  EXPECT_EQ(
      first_scheme_target({QStringLiteral("other://login"), QStringLiteral("--autostart")}, scheme),
      std::nullopt);
}

TEST(SchemeRouting, ResolvesTheTargetOnTheCurrentOrigin) {
  // Only the scheme and host of the current page survive: its path, query and fragment are all
  // replaced by the target.
  const QUrl current(QStringLiteral("app://quillmoor/tools/todo?view=list#item"));
  EXPECT_EQ(
      resolve_scheme_target(current, QStringLiteral("/reset-password?token=abc&email=a%40b.c"))
          .toString(QUrl::FullyEncoded),
      QStringLiteral("app://quillmoor/reset-password?token=abc&email=a%40b.c"));
  EXPECT_EQ(resolve_scheme_target(current, QStringLiteral("/")).toString(QUrl::FullyEncoded),
            QStringLiteral("app://quillmoor/"));
}

TEST(NavigationGuard, KeepsPagesInsideTheApp) {
  using enum NavigationDecision;
  const struct {
    const char* url;
    NavigationDecision decision;
  } cases[] = {
      {"app://quillmoor/index.html", allow},
      {"app://quillmoor/settings/privacy?x=1", allow},
      {"app://elsewhere/index.html", cancel},
      {"about:blank", allow},
      {"https://example.org/page", open_externally},
      {"http://example.org", open_externally},
      {"HTTPS://EXAMPLE.ORG/", open_externally},
      {"mailto:someone@example.org", open_externally},
      {"tel:+4912345", cancel},
      {"file:///etc/passwd", cancel},
      {"javascript:alert(1)", cancel},
      {"data:text/html,<p>hi</p>", cancel},
      {"quillmoor://login", cancel},
      {"https:", cancel},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decide_navigation(QUrl(QString::fromLatin1(c.url))), c.decision) << c.url;
  }
}

}  // namespace
}  // namespace qm::shell
