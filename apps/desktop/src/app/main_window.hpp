#pragma once

#include <QMainWindow>
#include <QUrl>

class QWebEngineProfile;
class QWebEngineView;
class QWebEnginePage;

namespace qm::shell {

// The window labelled "main": native frame, one web view, the app's start page.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWebEngineProfile& profile);
  ~MainWindow() override;

  void load(const QUrl& url);
  QWebEnginePage* page() const;
  QWebEngineView* view() const { return view_; }

 private:
  QWebEngineView* view_;  // owned by this window as its central widget
};

}  // namespace qm::shell
