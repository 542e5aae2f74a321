#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class QWebEngineProfile;

namespace qm::shell {

class MainWindow;
class AssetSchemeHandler;
namespace assets {
class AssetStore;
}

// Registers the app scheme; must run before QApplication is constructed.
void register_app_scheme();

// The app origin's start address, e.g. app://quillmoor/index.html.
QUrl app_url(const QString& path = QStringLiteral("/"));

// Owns the shared web profile and the windows of one running shell.
class ShellApp : public QObject {
  Q_OBJECT
 public:
  // `store` holds the web app; `storage_dir` is where the profile keeps local
  // storage and IndexedDB.
  ShellApp(const assets::AssetStore& store, const QString& storage_dir);
  ~ShellApp() override;

  MainWindow& main_window() { return *main_window_; }
  QWebEngineProfile& profile() { return *profile_; }

 private:
  std::unique_ptr<QWebEngineProfile> profile_;
  std::unique_ptr<AssetSchemeHandler> scheme_handler_;
  std::unique_ptr<MainWindow> main_window_;
};

}  // namespace qm::shell
