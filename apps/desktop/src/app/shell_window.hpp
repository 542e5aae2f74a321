#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class QWebEngineProfile;
class QWebEnginePage;
class QWebEngineView;
class QWebChannel;

namespace qm::shell {

class ShellApp;
class PageHost;

// How a window is made; the main window's values are the defaults.
struct WindowOptions {
  QString title = QStringLiteral("Quillmoor");
  QSize size{1280, 832};
  QSize minimum_size{360, 560};
  std::optional<QPoint> position;  // centred when absent
  bool decorated = true;
  bool always_on_top = false;
  bool resizable = true;
  bool maximizable = true;
  bool transparent = false;
  bool focus = true;
  bool skip_taskbar = false;
  QString path = QStringLiteral("/index.html");
};

// One labelled window with one web view of the app. Its page gets the page
// API and a web channel to its own PageHost.
class ShellWindow : public QWidget {
  Q_OBJECT
 public:
  ShellWindow(QString label, const WindowOptions& options, QWebEngineProfile& profile,
              ShellApp& app);
  ~ShellWindow() override;

  const QString& label() const { return label_; }
  QWebEnginePage* page() const;
  QWebEngineView* view() const { return view_; }
  PageHost& host() const { return *host_; }

  void load(const QUrl& url);
  // Un-minimise, show and focus, each on its own.
  void bring_to_front();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString label_;
  ShellApp& app_;
  QWebEngineView* view_;  // child widget, owned by this window
  std::unique_ptr<QWebChannel> channel_;
  std::unique_ptr<PageHost> host_;
};

}  // namespace qm::shell
