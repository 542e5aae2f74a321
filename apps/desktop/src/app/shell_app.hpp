#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUrl>
#include <map>
#include <memory>
#include <optional>

#include "app/close_choice.hpp"
#include "app/window_state.hpp"
#include "bridge/command_bridge.hpp"
#include "updater/updater.hpp"

class QCloseEvent;
class QWidget;
class QWebEngineProfile;

namespace qm::shell {

class AssetSchemeHandler;
class Downloads;
class ShellWindow;
class TokenVault;
class Tray;

namespace assets {
class AssetStore;
}

// Where this build looks for updates, from its configuration.
UpdateSettings default_update_settings();

// Registers the app scheme; must run before QApplication is constructed.
void register_app_scheme();

// An address on the app origin, e.g. app://quillmoor/index.html.
QUrl app_url(const QString& path = QStringLiteral("/"));

// Where one running shell keeps its things.
struct ShellFolders {
  QString config;      // the window state file
  QString local_data;  // install-id and the web view's storage
};

// One running shell: the shared web profile serving the asset store, the
// windows by label, the close choice, the commands and the window state.
class ShellApp : public QObject {
  Q_OBJECT
 public:
  ShellApp(const assets::AssetStore& store, ShellFolders folders, QString vault_service = {},
           std::optional<UpdateSettings> updates = std::nullopt);
  ~ShellApp() override;

  // The set-up step: the close choice starts unset; the main window shows
  // unless the arguments hold --autostart.
  void set_up(const QStringList& arguments);

  // Another start of the program handed over its arguments.
  void on_second_start(const QStringList& arguments);

  ShellWindow* window(const QString& label) const;
  ShellWindow& main_window() const { return *window(QStringLiteral("main")); }
  QWebEngineProfile& profile() { return *profile_; }
  CommandBridge& commands() { return *commands_; }
  CloseChoice& close_choice() { return close_choice_; }

  // Routes the first address of the app's URL scheme among `addresses` to the
  // main window and shows it; anything else is ignored.
  void route_addresses(const QStringList& addresses);
  // The quick-capture shortcut went down: the main page opens the capture
  // window, the main window itself stays as it is.
  void quick_capture();
  Tray* tray() const { return tray_.get(); }
  // The program to start once this one has ended: an installed update.
  const std::optional<QString>& relaunch() const { return relaunch_; }

  // Un-minimise, show and focus the main window, if it exists.
  void show_main_window();

  // Makes a window with the saved geometry of its label; the caller loads it.
  ShellWindow& create_window(const QString& label, const struct WindowOptions& options);
  // Closes and forgets a window once control is back in the event loop (its
  // page may be the caller), keeping its geometry.
  void remove_window(const QString& label);
  // An event from a page (empty target: every page) or from the shell.
  void relay_event(const QString& source, const QString& event, const QJsonValue& payload,
                   const QString& target);
  // Delivers to every page; false when the main page could not be told.
  bool emit_to_all(const QString& event);

  void on_close_requested(ShellWindow& window, QCloseEvent& event);
  void save_window_states();
  // Ends the application with exit code 0 once control is back in the loop.
  void quit();

 private:
  ShellFolders folders_;
  std::unique_ptr<QWebEngineProfile> profile_;
  std::unique_ptr<AssetSchemeHandler> scheme_handler_;
  std::unique_ptr<TokenVault> vault_;
  std::unique_ptr<CommandBridge> commands_;
  CloseChoice close_choice_;
  WindowStateStore window_states_;
  std::map<QString, std::unique_ptr<ShellWindow>> windows_;
  std::unique_ptr<Tray> tray_;
  std::unique_ptr<Updater> updater_;
  std::unique_ptr<Downloads> downloads_;
  std::optional<QString> relaunch_;
};

bool is_window_label(const QString& label);
// Whether the desktop shows tray icons now.
bool tray_shown();
// "Keep running when closed": hidden to the tray, or minimised where there is none.
void keep_running_closed(QWidget& main);
bool is_glass_label(const QString& label);

}  // namespace qm::shell
