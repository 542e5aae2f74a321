#include "app/single_instance.hpp"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalSocket>

#include "app/app_identity.hpp"

namespace qm::shell {

namespace {

constexpr int kTimeoutMs = 3000;
constexpr char kAck = '\x06';

}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {}

QString SingleInstance::name_for_current_user() {
  const auto digest =
      QCryptographicHash::hash(QDir::homePath().toUtf8(), QCryptographicHash::Sha256);
  return QString::fromLatin1(kAppIdentifier) + QLatin1Char('-') +
         QString::fromLatin1(digest.toHex().left(16));
}

std::optional<bool> SingleInstance::forward(const QStringList& arguments) {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kTimeoutMs)) return std::nullopt;  // nobody listens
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
  if (!socket.waitForBytesWritten(kTimeoutMs)) return false;
  while (socket.bytesAvailable() < 1) {
    if (!socket.waitForReadyRead(kTimeoutMs)) return false;
  }
  return socket.read(1) == QByteArray(1, kAck);
}

SingleInstance::Role SingleInstance::claim(const QStringList& arguments) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (const auto sent = forward(arguments)) return *sent ? Role::forwarded : Role::unanswered;
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (server_->listen(name_)) {
      connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::on_connection);
      return Role::first;
    }
    // Nobody answered, yet the name is taken: a copy that ended without
    // cleaning up left it behind. Another copy may also be starting right
    // now, so try handing over once more before taking the name.
    if (server_->serverError() == QAbstractSocket::AddressInUseError && attempt == 0) {
      server_.reset();
      continue;
    }
    QLocalServer::removeServer(name_);
    if (server_->listen(name_)) {
      connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::on_connection);
      return Role::first;
    }
  }
  return Role::unanswered;
}

void SingleInstance::on_connection() {
  while (auto* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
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
