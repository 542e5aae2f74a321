#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "base/http/message.hpp"

namespace qm::http {

struct ServerOptions {
  std::string host = "127.0.0.1";
  unsigned short port = 8787;
  std::size_t threads = 2;
  std::size_t body_limit = 1024 * 1024;
  std::chrono::seconds read_timeout{30};
  std::chrono::seconds idle_timeout{60};
  // A request's headers must be complete this soon after its first byte (or,
  // on a new connection, after accepting it); slow senders are dropped.
  std::chrono::milliseconds header_timeout{std::chrono::seconds(5)};
  std::size_t max_connections = 1024;
  std::size_t max_connections_per_client = 64;
  // How long a shutdown waits for requests still being answered.
  std::chrono::milliseconds shutdown_grace{std::chrono::seconds(10)};
};

using RequestHandler = std::function<Response(Request&)>;

// HTTP/1.1 server: one acceptor, keep-alive sessions, a fixed pool of threads
// running one io_context. The handler runs on a pool thread and must be thread-safe.
class Server {
 public:
  Server(ServerOptions options, RequestHandler handler);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds the listening socket; throws when the address is taken or invalid.
  void bind();
  // The port actually bound (useful with port 0).
  unsigned short port() const;
  // Holds SIGINT and SIGTERM back for run() to take. Call it before starting any
  // thread, so none of them is ended by a signal meant for the whole service.
  static void block_stop_signals();
  // Serves until stop() or SIGINT/SIGTERM; in-flight requests are answered first.
  // Answers false when requests were still running after the shutdown grace:
  // their threads are left behind, and the caller should end the process at once.
  [[nodiscard]] bool run(bool handle_signals = true);
  // Stops accepting, lets busy connections finish and closes idle ones.
  void stop();

  struct State;  // shared with the connections; defined in server.cpp

 private:
  std::shared_ptr<State> state_;
};

}  // namespace qm::http
