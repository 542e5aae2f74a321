#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

#include "bridge/command_bridge.hpp"
#include "updater/update.hpp"

namespace qm::shell {

// Where updates come from and what they must carry.
struct UpdateSettings {
  QString endpoint;         // the release manifest's address
  QString current_version;  // this build's version
  QString public_key;       // Base64 of the minisign public key file; empty: no installs
  QString target;           // the manifest's platform key, e.g. linux-x86_64
  QString kind;             // the installer kind preferred after the target
  // How long a request may go without any data before it fails.
  int timeout_ms = 30000;
};

// Release addresses must be HTTPS; plain HTTP only to this machine (a local
// service during development).
bool is_acceptable_update_address(const QUrl& url);

// Checks the manifest, downloads, verifies and hands a release to the system's
// installer. An unverified download is never written where it could run.
class Updater : public QObject {
  Q_OBJECT
 public:
  // `installed` gets the program to start once this one has ended (nullopt:
  // the installer starts it); the caller then ends the process.
  Updater(UpdateSettings settings, std::function<void(std::optional<QString>)> installed,
          QObject* parent = nullptr);

  // Resolves with the newer version's text, or null when there is none. A
  // build without a key to verify releases with never offers one.
  void check(std::function<void(CommandOutcome)> done);
  // Downloads, verifies and installs the newer release; the unpacking runs
  // off the event loop. A second install while one runs is refused.
  void install(std::function<void(CommandOutcome)> done);

 private:
  void fetch_newer(std::function<void(std::variant<std::optional<UpdateEntry>, QString>)> done);
  void download(const UpdateEntry& entry, std::function<void(CommandOutcome)> done);
  void place(const QByteArray& release, const QString& version,
             std::function<void(CommandOutcome)> done);
  QNetworkRequest request_for(const QUrl& url) const;

  UpdateSettings settings_;
  std::function<void(std::optional<QString>)> installed_;
  QNetworkAccessManager network_;
  bool installing_ = false;
};

}  // namespace qm::shell
