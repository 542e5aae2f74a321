/*
 * Checks a release endpoint for a newer build and, on request, downloads, verifies and installs
 * it. fetch_newer is the shared first step: it fetches the manifest, picks this build's entry and
 * compares versions. check reports the newer version. install goes on to download the archive,
 * verify its minisign signature in memory and hand it to the platform installer. Results come back
 * through the callbacks once each network reply finishes.
 */
#include "services/updater.hpp"

#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>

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
  QNetworkRequest request(endpoint);
  request.setRawHeader("Accept", "application/json");
  auto* reply = network_.get(request);
  // `done` is captured by value because this lambda runs after fetch_newer has returned. The reply
  // is released through deleteLater once the lambda is done with it.
  connect(reply, &QNetworkReply::finished, this, [this, reply, done] {
    reply->deleteLater();
    const auto status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status of 0 means no HTTP response arrived, so the transport error text is reported
    // instead. A 404, for example, gives "(status 404)".
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
      done(status != 0 ? QStringLiteral("Could not fetch a valid release JSON from the remote "
                                        "(status %1)")
                             .arg(status)
                       : reply->errorString());
      return;
    }
    // Only a 2xx body reaches the parser, and its error text is passed on unchanged.
    const auto manifest = parse_update_manifest(reply->readAll(), settings_.target, settings_.kind);
    if (const auto* error = std::get_if<QString>(&manifest)) {
      done(*error);
      return;
    }
    const auto& entry = std::get<UpdateEntry>(manifest);
    const auto order = compare_versions(entry.version, settings_.current_version);
    // A nullopt here can only come from this build's version, because parse_update_manifest
    // already refuses a manifest version that does not parse.
    if (!order) {
      done(QStringLiteral("this build's version cannot be compared"));
      return;
    }
    // Equal or older: never a downgrade.
    done(*order > 0 ? std::optional<UpdateEntry>(entry) : std::nullopt);
  });
}

void Updater::check(std::function<void(CommandOutcome)> done) {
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
  // Without a key nothing could be verified, so install refuses before making any network request.
  if (settings_.public_key.isEmpty()) {
    done(CommandOutcome::rejected(QStringLiteral("this build has no key to verify updates with")));
    return;
  }
  fetch_newer([this, done](std::variant<std::optional<UpdateEntry>, QString> result) {
    if (const auto* error = std::get_if<QString>(&result)) {
      done(CommandOutcome::rejected(*error));
      return;
    }
    const auto& found = std::get<std::optional<UpdateEntry>>(result);
    if (!found) {
      done(CommandOutcome::rejected(QStringLiteral("no newer version is available")));
      return;
    }
    // The entry is copied out because the download callback outlives `result`.
    const auto entry = *found;
    const QUrl url(entry.url);
    if (!is_acceptable_update_address(url)) {
      done(CommandOutcome::rejected(QStringLiteral("the download address must use https")));
      return;
    }
    auto* reply = network_.get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, this, [this, reply, entry, done] {
      reply->deleteLater();
      const auto status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      // Unlike the manifest fetch, a non-2xx status is reported ahead of the transport error.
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
      // install_update runs synchronously here, on the thread that delivers the reply.
      const auto outcome = platform::install_update(bytes, entry.version);
      if (const auto* error = std::get_if<QString>(&outcome)) {
        done(CommandOutcome::rejected(*error));
        return;
      }
      done(CommandOutcome::resolved());
      // `done` reports success first; then installed_ receives the relaunch value returned by the
      // platform installer.
      installed_(std::get<platform::InstalledUpdate>(outcome).relaunch);
    });
  });
}

}  // namespace qm::shell
