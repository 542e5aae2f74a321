#include "app/shell_app.hpp"

#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

#include "app/main_window.hpp"
#include "assets/asset_scheme_handler.hpp"
#include "assets/content_policy.hpp"
#include "shell_config.hpp"

namespace qm::shell {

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

ShellApp::ShellApp(const assets::AssetStore& store, const QString& storage_dir)
    : profile_(std::make_unique<QWebEngineProfile>(QStringLiteral("quillmoor"))),
      scheme_handler_(std::make_unique<AssetSchemeHandler>(
          store, assets::build_content_policy(
                     store.script_hashes(),
                     {assets::origin_of(config::kApiUrl), assets::origin_of(config::kAppUrl)}))) {
  profile_->setPersistentStoragePath(storage_dir);
  profile_->setCachePath(storage_dir + QStringLiteral("/cache"));
  profile_->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
  profile_->installUrlSchemeHandler(config::kAppScheme, scheme_handler_.get());
  main_window_ = std::make_unique<MainWindow>(*profile_);
  main_window_->load(app_url(QStringLiteral("/index.html")));
}

ShellApp::~ShellApp() {
  // Pages must go before the profile they live in.
  main_window_.reset();
  if (profile_) profile_->removeAllUrlSchemeHandlers();
}

}  // namespace qm::shell
