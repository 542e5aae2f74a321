#include "app/single_instance.hpp"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QLocalSocket>

#include "platform/platform.hpp"

namespace qm::shell {

namespace {

constexpr int kTimeoutMs = 3000;
constexpr char kAck = '\x06';
// A command line is small; anything bigger is not a start of this program.
constexpr qint64 kMaxMessageBytes = 256 * 1024;

}  // namespace

SingleInstance::SingleInstance(QString address, QObject* parent)
    : QObject(parent), address_(std::move(address)) {}

QString SingleInstance::profile_key() {
  const auto digest =
      QCryptographicHash::hash(QDir::homePath().toUtf8(), QCryptographicHash::Sha256);
  return QString::fromLatin1(digest.toHex().left(16));
}

SingleInstance::Handover SingleInstance::forward(const QStringList& arguments) {
  QLocalSocket socket;
  socket.connectToServer(address_);
  if (!socket.waitForConnected(kTimeoutMs)) return Handover::nobody;
  // The arguments may carry sign-in links: only a copy of this user gets them.
  if (!platform::peer_is_current_user(socket.socketDescriptor(), platform::PeerEnd::server)) {
    return Handover::stranger;
  }
  QByteArray message;
  {
    QDataStream out(&message, QIODevice::WriteOnly);
    out << arguments;
  }
  QByteArray framed;
  {
    QDataStream out(&framed, QIODevice::WriteOnly);
    out << message;
  }
  socket.write(framed);
  if (!socket.waitForBytesWritten(kTimeoutMs)) return Handover::refused;
  while (socket.bytesAvailable() < 1) {
    if (!socket.waitForReadyRead(kTimeoutMs)) return Handover::refused;
  }
  return socket.read(1) == QByteArray(1, kAck) ? Handover::delivered : Handover::refused;
}

bool SingleInstance::listen() {
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(address_)) return false;
  connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::on_connection);
  return true;
}

SingleInstance::Role SingleInstance::claim(const QStringList& arguments) {
  if (address_.isEmpty()) {
    qWarning() << "single instance: no private place for the channel; running on its own";
    return Role::first;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    switch (forward(arguments)) {
      case Handover::delivered:
        return Role::forwarded;
      case Handover::refused:
        return Role::unanswered;
      case Handover::stranger:
        qWarning() << "single instance: the channel is held by another user; running on its own";
        server_.reset();
        return Role::first;
      case Handover::nobody:
        break;
    }
    if (listen()) return Role::first;
    // Nobody answered, yet the name is taken: a copy that ended without
    // cleaning up left it behind. Another copy may also be starting right
    // now, so try handing over once more before taking the name.
    if (server_->serverError() == QAbstractSocket::AddressInUseError && attempt == 0) {
      server_.reset();
      continue;
    }
    QLocalServer::removeServer(address_);
    if (listen()) return Role::first;
  }
  return Role::unanswered;
}

void SingleInstance::on_connection() {
  while (auto* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!platform::peer_is_current_user(socket->socketDescriptor(), platform::PeerEnd::client)) {
      qWarning() << "single instance: refused a connection of another user";
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (socket->bytesAvailable() > kMaxMessageBytes) {
        socket->abort();
        return;
      }
      QDataStream in(socket);
      in.startTransaction();
      QByteArray message;
      in >> message;
      if (!in.commitTransaction()) return;  // wait for the rest
      QStringList arguments;
      QDataStream unpack(message);
      unpack >> arguments;
      socket->write(QByteArray(1, kAck));
      socket->flush();
      emit arguments_received(arguments);
    });
  }
}

}  // namespace qm::shell
