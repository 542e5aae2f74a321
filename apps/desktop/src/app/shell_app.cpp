#include "app/shell_app.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

#include "app/app_identity.hpp"
#include "app/shell_window.hpp"
#include "app/startup_args.hpp"
#include "assets/asset_scheme_handler.hpp"
#include "assets/content_policy.hpp"
#include "bridge/page_host.hpp"
#include "files/downloads.hpp"
#include "platform/platform.hpp"
#include "scheme/scheme_routing.hpp"
#include "shell_config.hpp"
#include "shortcut/quick_capture.hpp"
#include "tray/tray.hpp"
#include "updater/updater.hpp"
#include "vault/token_vault.hpp"

namespace qm::shell {

namespace {

bool in_list(const QString& label, const auto& list) {
  for (const char* item : list) {
    if (label == QLatin1String(item)) return true;
  }
  return false;
}

}  // namespace

bool tray_shown() {
  return QSystemTrayIcon::isSystemTrayAvailable();
}

void keep_running_closed(QWidget& main) {
  // Hidden with no tray icon to bring it back, the program could not be
  // reached any more: without a tray it only goes down to the task bar.
  if (tray_shown()) {
    main.hide();
  } else {
    main.showMinimized();
  }
}

bool is_window_label(const QString& label) {
  return in_list(label, kWindowLabels);
}

bool is_glass_label(const QString& label) {
  return in_list(label, kGlassLabels);
}

void register_app_scheme() {
  QWebEngineUrlScheme scheme(config::kAppScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                  QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl app_url(const QString& path) {
  QUrl url;
  url.setScheme(config::kAppScheme);
  url.setHost(config::kAppHost);
  url.setPath(path);
  return url;
}

UpdateSettings default_update_settings() {
  return {QString::fromLatin1(config::kApiUrl) + QStringLiteral("/api/v1/desktop/latest.json"),
          QString::fromLatin1(config::kShellVersion), QString::fromLatin1(config::kUpdatePublicKey),
#ifdef Q_OS_WIN
          QStringLiteral("windows-x86_64"), QStringLiteral("msi")};
#else
          QStringLiteral("linux-x86_64"), QStringLiteral("archive")};
#endif
}

ShellApp::ShellApp(const assets::AssetStore& store, ShellFolders folders, QString vault_service,
                   std::optional<UpdateSettings> updates)
    : folders_(std::move(folders)),
      profile_(std::make_unique<QWebEngineProfile>(QStringLiteral("quillmoor"))),
      scheme_handler_(std::make_unique<AssetSchemeHandler>(
          store, assets::build_content_policy(
                     store.script_hashes(),
                     {assets::origin_of(config::kApiUrl), assets::origin_of(config::kAppUrl)}))),
      vault_(std::make_unique<TokenVault>(std::move(vault_service))),
      window_states_(folders_.config + QStringLiteral("/.window-state.json")) {
  const auto storage = folders_.local_data + QStringLiteral("/webview");
  profile_->setPersistentStoragePath(storage);
  profile_->setCachePath(storage + QStringLiteral("/cache"));
  profile_->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
  profile_->installUrlSchemeHandler(config::kAppScheme, scheme_handler_.get());
  // The pages come from the asset store; the cache only holds service answers.
  profile_->setHttpCacheMaximumSize(16 * 1024 * 1024);
  // Chimes play when a timer ends, without a click first.
  profile_->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  downloads_ = std::make_unique<Downloads>(
      *profile_, [this](QWebEnginePage* page, const QJsonObject& details) {
        for (const auto& [label, w] : windows_) {
          if (w->page() == page) w->host().deliver(QStringLiteral("quill://download"), details, {});
        }
      });

  updater_ = std::make_unique<Updater>(updates ? std::move(*updates) : default_update_settings(),
                                       [this](std::optional<QString> program) {
                                         // The installed version takes over once this process has
                                         // ended.
                                         relaunch_ = std::move(program);
                                         quit();
                                       });
  commands_ = std::make_unique<CommandBridge>(
      *vault_, close_choice_,
      ShellActions{[this] {
                     if (auto* main = window(QStringLiteral("main"))) keep_running_closed(*main);
                   },
                   [this] {
                     QJsonObject state{{QStringLiteral("available"), tray_shown()}};
                     if (tray_) {
                       state.insert(QStringLiteral("open"), tray_->open_label());
                       state.insert(QStringLiteral("quit"), tray_->quit_label());
                     }
                     return state;
                   },
                   [this] { quit(); },
                   [this](const QString& open, const QString& quit) {
                     if (tray_) tray_->set_labels(open, quit);
                   },
                   [this]() -> std::optional<QString> {
                     if (folders_.local_data.isEmpty()) return std::nullopt;
                     return folders_.local_data;
                   },
                   [this](auto done) { updater_->check(std::move(done)); },
                   [this](auto done) { updater_->install(std::move(done)); }});

  QApplication::setWindowIcon(application_icon());
  window_states_.load();
  auto& main = create_window(QStringLiteral("main"), WindowOptions{});
  main.load(app_url(QStringLiteral("/index.html")));
}

ShellApp::~ShellApp() {
  tray_.reset();
  save_window_states();
  // Pages must go before the profile they live in.
  windows_.clear();
  if (profile_) profile_->removeAllUrlSchemeHandlers();
}

void ShellApp::set_up(const QStringList& arguments) {
  // The close choice starts unset at every start (CloseChoice's initial value).
  // The tray comes first: a main window hidden to the tray must be reachable.
  tray_ = std::make_unique<Tray>(
      application_icon(), [this] { show_main_window(); }, [this] { quit(); });
  if (auto* main = window(QStringLiteral("main"))) {
    if (!started_by_autostart(arguments)) {
      show_main_window();
    } else if (!tray_shown()) {
      // Started quietly with no tray to reach it from: waiting in the task bar.
      main->showMinimized();
    }
  }
  route_addresses(arguments.mid(1));
}

void ShellApp::on_second_start(const QStringList& arguments) {
  // The running window comes to the front, at the address's page if one came.
  show_main_window();
  route_addresses(arguments.mid(1));
}

void ShellApp::route_addresses(const QStringList& addresses) {
  const auto target = first_scheme_target(addresses, desktop_scheme());
  if (!target) return;
  auto* main = window(QStringLiteral("main"));
  if (!main) return;
  auto current = main->page() ? main->page()->url() : QUrl();
  if (current.scheme() != QLatin1String(config::kAppScheme)) current = app_url();
  main->load(resolve_scheme_target(current, *target));
  show_main_window();
}

void ShellApp::quick_capture() {
  tell_quick_capture(window(QStringLiteral("main")));
}

ShellWindow* ShellApp::window(const QString& label) const {
  const auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

void ShellApp::show_main_window() {
  if (auto* main = window(QStringLiteral("main"))) main->bring_to_front();
}

ShellWindow& ShellApp::create_window(const QString& label, const WindowOptions& options) {
  auto owned = std::make_unique<ShellWindow>(label, options, *profile_, *this);
  auto& created = *owned;
  windows_[label] = std::move(owned);
  if (const auto saved = window_states_.get(label)) apply_geometry(created, *saved);
  if (is_glass_label(label)) {
    // The frame needs the native window, which exists once the widget does.
    created.winId();
    platform::apply_glass_frame(created);
  }
  return created;
}

void ShellApp::remove_window(const QString& label) {
  // Later: the window's own page may be the caller still on the stack.
  QTimer::singleShot(0, this, [this, label] {
    const auto it = windows_.find(label);
    if (it == windows_.end()) return;
    window_states_.put(label, capture_geometry(*it->second));
    auto doomed = std::move(it->second);
    windows_.erase(it);
    doomed.reset();
    save_window_states();
  });
}

void ShellApp::save_window_states() {
  for (const auto& [label, w] : windows_) window_states_.put(label, capture_geometry(*w));
  if (auto error = window_states_.save()) {
    qWarning().noquote() << "window state: not saved:" << *error;
  }
}

void ShellApp::quit() {
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

bool ShellApp::emit_to_all(const QString& event) {
  bool main_told = false;
  for (const auto& [label, w] : windows_) {
    if (!w->host().attached()) continue;
    w->host().deliver(event, QJsonValue::Null, QString());
    if (label == QLatin1String("main")) main_told = true;
  }
  return main_told;
}

void ShellApp::relay_event(const QString& source, const QString& event, const QJsonValue& payload,
                           const QString& target) {
  for (const auto& [label, w] : windows_) {
    if (target.isEmpty() || target == label) w->host().deliver(event, payload, source);
  }
}

void ShellApp::on_close_requested(ShellWindow& window, QCloseEvent& event) {
  save_window_states();
  if (window.label() != QLatin1String("main")) {
    event.accept();
    remove_window(window.label());
    return;
  }
  switch (close_action_for(close_choice_.get())) {
    case CloseAction::quit:
      event.accept();
      quit();
      return;
    case CloseAction::hide:
      event.ignore();
      keep_running_closed(window);
      return;
    case CloseAction::ask:
      event.ignore();
      if (!emit_to_all(QStringLiteral("quill://close-asked"))) {
        // A window nobody can close would be worse than ending.
        qWarning() << "close: the main page cannot be asked; ending the application";
        quit();
      }
      return;
  }
}

}  // namespace qm::shell
