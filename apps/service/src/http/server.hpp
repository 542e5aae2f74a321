#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "http/message.hpp"

namespace qm::http {

struct ServerOptions {
  std::string host = "127.0.0.1";
  unsigned short port = 8787;
  std::size_t threads = 2;
  std::size_t body_limit = 1024 * 1024;
  std::chrono::seconds read_timeout{30};
  std::chrono::seconds idle_timeout{60};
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
  // Serves until stop() or SIGINT/SIGTERM; in-flight requests are answered first.
  void run(bool handle_signals = true);
  // Stops accepting, lets busy connections finish and closes idle ones.
  void stop();

  struct State;  // shared with the connections; defined in server.cpp

 private:
  std::shared_ptr<State> state_;
};

}  // namespace qm::http
