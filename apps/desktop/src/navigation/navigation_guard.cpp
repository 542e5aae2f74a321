#include "navigation/navigation_guard.hpp"

#include <QDebug>
#include <QDesktopServices>
#include <QFile>

#include "shell_config.hpp"

namespace qm::shell {

namespace {

// Takes the first navigation of a page opened for a new-window request, decides
// it like any other, and goes away. The opener gets a window object that is
// already closed.
class PopupCatcher : public QWebEnginePage {
 public:
  explicit PopupCatcher(QWebEngineProfile* profile, QObject* parent)
      : QWebEnginePage(profile, parent) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (decide_navigation(url) == NavigationDecision::open_externally && !open_with_system(url)) {
      qWarning().noquote() << "navigation: the system could not open" << url.toString();
    }
    deleteLater();
    return false;
  }
};

}  // namespace

NavigationDecision decide_navigation(const QUrl& url) {
  const auto scheme = url.scheme().toLower();
  if (scheme == QLatin1String(config::kAppScheme) &&
      url.host() == QLatin1String(config::kAppHost)) {
    return NavigationDecision::allow;
  }
  if (scheme == QLatin1String("about")) return NavigationDecision::allow;
  if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
      !url.host().isEmpty()) {
    return NavigationDecision::open_externally;
  }
  if (scheme == QLatin1String("mailto")) return NavigationDecision::open_externally;
  return NavigationDecision::cancel;
}

bool open_with_system(const QUrl& url) {
  const auto record = qEnvironmentVariable("QUILLMOOR_OPENER_RECORD");
  if (!record.isEmpty()) {
    QFile file(record);
    if (!file.open(QIODevice::Append | QIODevice::Text)) return false;
    file.write(url.toString(QUrl::FullyEncoded).toUtf8() + '\n');
    return true;
  }
  return QDesktopServices::openUrl(url);
}

bool GuardedPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool is_main_frame) {
  // Frames inside the app's page are the content policy's business.
  if (!is_main_frame) return true;
  switch (decide_navigation(url)) {
    case NavigationDecision::allow:
      return true;
    case NavigationDecision::open_externally:
      if (!open_with_system(url)) {
        qWarning().noquote() << "navigation: the system could not open" << url.toString();
      }
      return false;
    case NavigationDecision::cancel:
      return false;
  }
  return false;
}

QWebEnginePage* GuardedPage::createWindow(WebWindowType) {
  // Owned by this page until its first navigation has been decided.
  return new PopupCatcher(profile(), this);
}

}  // namespace qm::shell
