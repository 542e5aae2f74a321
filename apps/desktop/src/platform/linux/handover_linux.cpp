/*
 * Passes a message from a new start of the program to the copy already running, over a local
 * socket. listen_for_handovers opens a server at the address. A connection from the same user may
 * send QDataStream-framed byte arrays; each one is answered with a single acknowledgement byte and
 * then handed to the callback. hand_over connects, checks that the server belongs to the same
 * user, writes one frame and waits for that byte, with every wait bounded by three seconds.
 */
#include <QDataStream>
#include <QDebug>
#include <QLocalServer>
#include <QLocalSocket>

#include "platform/platform.hpp"

namespace qm::shell::platform {

namespace {

constexpr int kTimeoutMs = 3000;
constexpr char kAck = '\x06';
// A command line is small; anything bigger is not a start of this program.
constexpr qint64 kMaxMessageBytes = 256 * 1024;

// A local socket in the user's private runtime folder (single_instance_address).
class SocketListener : public QObject, public HandoverListener {
 public:
  explicit SocketListener(std::function<void(const QByteArray&)> received)
      : received_(std::move(received)) {
    // Restricts access to the socket to this user.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SocketListener::on_connection);
  }

  bool listen(const QString& address) { return server_.listen(address); }
  bool address_in_use() const {
    return server_.serverError() == QAbstractSocket::AddressInUseError;
  }

 private:
  void on_connection() {
    while (auto* socket = server_.nextPendingConnection()) {
      // Every accepted socket deletes itself once disconnected.
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      if (!peer_is_current_user(socket->socketDescriptor(), PeerEnd::client)) {
        qWarning() << "single instance: refused a connection of another user";
        socket->abort();
        socket->deleteLater();
        continue;
      }
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        // The limit applies to the bytes buffered so far; a larger buffer drops the connection.
        if (socket->bytesAvailable() > kMaxMessageBytes) {
          socket->abort();
          return;
        }
        QDataStream in(socket);
        // When the frame is incomplete, commit fails and the read rolls back, so the next
        // readyRead tries again with more bytes.
        in.startTransaction();
        QByteArray message;
        in >> message;
        if (!in.commitTransaction()) return;  // wait for the rest
        // The acknowledgement goes out before the callback runs.
        socket->write(QByteArray(1, kAck));
        socket->flush();
        received_(message);
      });
    }
  }

  QLocalServer server_;
  std::function<void(const QByteArray&)> received_;
};

}  // namespace

HandoverListening listen_for_handovers(const QString& address,
                                       std::function<void(const QByteArray&)> received) {
  auto listener = std::make_unique<SocketListener>(std::move(received));
  if (listener->listen(address)) return {std::move(listener), false};
  // On failure there is no listener, and the flag tells whether the address was already in use, as
  // opposed to some other error.
  return {nullptr, listener->address_in_use()};
}

Handover hand_over(const QString& address, const QByteArray& message) {
  QLocalSocket socket;
  socket.connectToServer(address);
  if (!socket.waitForConnected(kTimeoutMs)) return Handover::nobody;
  // The message may carry sign-in links: only a copy of this user gets it.
  if (!peer_is_current_user(socket.socketDescriptor(), PeerEnd::server)) {
    return Handover::stranger;
  }
  QByteArray framed;
  {
    QDataStream out(&framed, QIODevice::WriteOnly);
    out << message;
  }
  socket.write(framed);
  if (!socket.waitForBytesWritten(kTimeoutMs)) return Handover::refused;
  // Any timeout before the reply byte arrives counts as refused.
  while (socket.bytesAvailable() < 1) {
    if (!socket.waitForReadyRead(kTimeoutMs)) return Handover::refused;
  }
  // Any byte other than kAck also counts as refused.
  return socket.read(1) == QByteArray(1, kAck) ? Handover::delivered : Handover::refused;
}

void remove_stale_handover_address(const QString& address) {
  // Deletes a socket file left at the address so that a new listen can take it.
  QLocalServer::removeServer(address);
}

}  // namespace qm::shell::platform
