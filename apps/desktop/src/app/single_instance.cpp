/*
 * Decides whether this process becomes the user's running copy or hands its arguments to one
 * already running. claim serialises the arguments with QDataStream and tries platform::hand_over.
 * When nobody answers, it calls listen, which installs a handover listener; that listener's
 * callback decodes each incoming list and emits arguments_received. A stale address left by a copy
 * that ended is removed only after a second hand-over attempt has also found nobody.
 */
#include "app/single_instance.hpp"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDebug>
#include <QDir>

namespace qm::shell {

SingleInstance::SingleInstance(QString address, QObject* parent)
    : QObject(parent), address_(std::move(address)) {}

// The key is the first 16 hex characters, or 64 bits, of the SHA-256 of the UTF-8 home path, so
// the same home folder always gives the same key.
QString SingleInstance::profile_key() {
  const auto digest =
      QCryptographicHash::hash(QDir::homePath().toUtf8(), QCryptographicHash::Sha256);
  return QString::fromLatin1(digest.toHex().left(16));
}

bool SingleInstance::listen() {
  auto listening = platform::listen_for_handovers(address_, [this](const QByteArray& message) {
    QStringList arguments;
    QDataStream in(message);
    in >> arguments;
    // A message that does not decode as a whole string list is dropped without emitting anything.
    if (in.status() == QDataStream::Ok) emit arguments_received(arguments);
  });
  listener_ = std::move(listening.listener);
  return listening.address_in_use;
}

SingleInstance::Role SingleInstance::claim(const QStringList& arguments) {
  if (address_.isEmpty()) {
    qWarning() << "single instance: no private place for the channel; running on its own";
    return Role::first;
  }
  QByteArray message;
  {
    QDataStream out(&message, QIODevice::WriteOnly);
    out << arguments;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    switch (platform::hand_over(address_, message)) {
      case platform::Handover::delivered:
        return Role::forwarded;
      case platform::Handover::refused:
        return Role::unanswered;
      case platform::Handover::stranger:
        qWarning() << "single instance: the channel is held by another user; running on its own";
        return Role::first;
      case platform::Handover::nobody:
        break;
    }
    const bool in_use = listen();
    if (listener_) return Role::first;
    // Nobody answered, yet the address is taken: a copy that ended without
    // cleaning up left it behind. Another copy may also be starting right
    // now, so try handing over once more before taking the address.
    if (in_use && attempt == 0) continue;
    platform::remove_stale_handover_address(address_);
    listen();
    if (listener_) return Role::first;
  }
  return Role::unanswered;
}

}  // namespace qm::shell
