#pragma once

#include <QUrl>
#include <QWebEnginePage>

namespace qm::shell {

enum class NavigationDecision {
  allow,            // the app's own origin, about: pages
  open_externally,  // cancelled here, handed to the system's browser or mail program
  cancel,           // cancelled, nothing opened
};

// What a web view does with a top-level navigation to `url`.
NavigationDecision decide_navigation(const QUrl& url);

// Hands an address to the system's default program. Where the environment
// names a record file (QUILLMOOR_OPENER_RECORD, used by the end-to-end tests),
// the address is appended there instead. False when the system refused it.
bool open_with_system(const QUrl& url);

// A page that stays inside the app: foreign addresses leave through the
// system's programs, and new-window requests never make a window.
class GuardedPage : public QWebEnginePage {
  Q_OBJECT
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
};

}  // namespace qm::shell
