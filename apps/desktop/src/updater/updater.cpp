/*
 * Drives update checks and installs. fetch_newer fetches and parses the manifest and keeps only a
 * strictly newer entry; check reports that entry's version; install chains fetch_newer, download
 * and place. Each request carries the configured transfer timeout, and the download is verified in
 * memory before it is passed on. Unpacking runs on Qt's global thread pool, and its result is
 * posted back to the application object's thread. installing_ refuses a second install while one
 * is in flight and is cleared whenever `finish` runs.
 */
#include "updater/updater.hpp"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadPool>

#include "platform/platform.hpp"

namespace qm::shell {

bool is_acceptable_update_address(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  if (url.scheme() == QLatin1String("https")) return true;
  if (url.scheme() != QLatin1String("http")) return false;
  if (url.host() == QLatin1String("localhost")) return true;
  const QHostAddress address(url.host());
  return !address.isNull() && address.isLoopback();
}

Updater::Updater(UpdateSettings settings, std::function<void(std::optional<QString>)> installed,
                 QObject* parent)
    : QObject(parent), settings_(std::move(settings)), installed_(std::move(installed)) {
  // Redirects are followed unless they step down from https to http.
  network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

void Updater::fetch_newer(
    std::function<void(std::variant<std::optional<UpdateEntry>, QString>)> done) {
  const QUrl endpoint(settings_.endpoint);
  if (!is_acceptable_update_address(endpoint)) {
    done(QStringLiteral("the update address must use https"));
    return;
  }
  auto request = request_for(endpoint);
  request.setRawHeader("Accept", "application/json");
  auto* reply = network_.get(request);
  // `done` is captured by value because the lambda runs after fetch_newer has returned; the reply
  // is released through deleteLater.
  connect(reply, &QNetworkReply::finished, this, [this, reply, done] {
    reply->deleteLater();
    const auto status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status of 0 means no HTTP response arrived, so the transport error text is reported in
    // place of a status number.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
      done(status != 0 ? QStringLiteral("Could not fetch a valid release JSON from the remote "
                                        "(status %1)")
                             .arg(status)
                       : reply->errorString());
      return;
    }
    const auto manifest = parse_update_manifest(reply->readAll(), settings_.target, settings_.kind);
    if (const auto* error = std::get_if<QString>(&manifest)) {
      done(*error);
      return;
    }
    const auto& entry = std::get<UpdateEntry>(manifest);
    const auto order = compare_versions(entry.version, settings_.current_version);
    // A nullopt here can only come from this build's version, because the manifest parser already
    // refused a version that does not parse.
    if (!order) {
      done(QStringLiteral("this build's version cannot be compared"));
      return;
    }
    // Equal or older: never a downgrade.
    done(*order > 0 ? std::optional<UpdateEntry>(entry) : std::nullopt);
  });
}

QNetworkRequest Updater::request_for(const QUrl& url) const {
  QNetworkRequest request(url);
  // A server that stops answering must not hold a call forever.
  request.setTransferTimeout(settings_.timeout_ms);
  return request;
}

void Updater::check(std::function<void(CommandOutcome)> done) {
  if (settings_.public_key.isEmpty()) {
    // Every release would be refused at install: offering one helps nobody.
    done(CommandOutcome::resolved());
    return;
  }
  fetch_newer([done](std::variant<std::optional<UpdateEntry>, QString> result) {
    if (const auto* error = std::get_if<QString>(&result)) {
      done(CommandOutcome::rejected(*error));
      return;
    }
    const auto& entry = std::get<std::optional<UpdateEntry>>(result);
    done(entry ? CommandOutcome::resolved(entry->version) : CommandOutcome::resolved());
  });
}

void Updater::install(std::function<void(CommandOutcome)> done) {
  if (settings_.public_key.isEmpty()) {
    done(CommandOutcome::rejected(QStringLiteral("this build has no key to verify updates with")));
    return;
  }
  // A second install while one runs is refused at once, without touching installing_ or the
  // network.
  if (installing_) {
    done(CommandOutcome::rejected(QStringLiteral("an update is already being installed")));
    return;
  }
  installing_ = true;
  // From here on, every outcome that is reported goes through `finish`. It clears the flag before
  // calling `done`, so the caller may start another install from inside `done`.
  auto finish = [this, done](CommandOutcome outcome) {
    installing_ = false;
    done(std::move(outcome));
  };
  fetch_newer([this, finish](std::variant<std::optional<UpdateEntry>, QString> result) {
    if (const auto* error = std::get_if<QString>(&result)) {
      finish(CommandOutcome::rejected(*error));
      return;
    }
    const auto& found = std::get<std::optional<UpdateEntry>>(result);
    if (!found) {
      finish(CommandOutcome::rejected(QStringLiteral("no newer version is available")));
      return;
    }
    // `finish` becomes the download's callback, so the flag stays set through the download and the
    // unpacking.
    download(*found, finish);
  });
}

void Updater::download(const UpdateEntry& entry, std::function<void(CommandOutcome)> done) {
  const QUrl url(entry.url);
  if (!is_acceptable_update_address(url)) {
    done(CommandOutcome::rejected(QStringLiteral("the download address must use https")));
    return;
  }
  auto* reply = network_.get(request_for(url));
  // The entry is captured by value. Here a bad status is reported before a transport error, the
  // reverse of the manifest fetch.
  connect(reply, &QNetworkReply::finished, this, [this, reply, entry, done] {
    reply->deleteLater();
    const auto status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && (status < 200 || status > 299)) {
      done(CommandOutcome::rejected(
          QStringLiteral("Download request failed with status: %1").arg(status)));
      return;
    }
    if (reply->error() != QNetworkReply::NoError) {
      done(CommandOutcome::rejected(reply->errorString()));
      return;
    }
    const auto bytes = reply->readAll();
    // Verified in memory first: nothing unverified reaches the disk.
    if (auto refusal = verify_minisign(bytes, entry.signature, settings_.public_key)) {
      done(CommandOutcome::rejected(*refusal));
      return;
    }
    // Only bytes that passed verification reach `place`.
    place(bytes, entry.version, done);
  });
}

void Updater::place(const QByteArray& release, const QString& version,
                    std::function<void(CommandOutcome)> done) {
  // Unpacking takes seconds: the windows stay responsive meanwhile.
  const QPointer<Updater> self(this);
  QThreadPool::globalInstance()->start([self, release, version, done] {
    auto outcome = platform::install_update(release, version);
    // The result is queued to qApp's thread, so `done` and installed_ run there rather than on the
    // pool thread.
    QMetaObject::invokeMethod(
        qApp,
        [self, outcome = std::move(outcome), done] {
          // Once the Updater is gone, nothing is reported and installing_ is left untouched.
          if (!self) return;
          if (const auto* error = std::get_if<QString>(&outcome)) {
            done(CommandOutcome::rejected(*error));
            return;
          }
          done(CommandOutcome::resolved());
          self->installed_(std::get<platform::InstalledUpdate>(outcome).relaunch);
        },
        Qt::QueuedConnection);
  });
}

}  // namespace qm::shell
