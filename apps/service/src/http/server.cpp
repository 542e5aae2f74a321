/*
 * Runs an HTTP/1.1 server in which one acceptor on its own strand hands each accepted socket to a
 * Session, and every Session works on its own strand. A Session loops: read the header, read the
 * body, call the shared handler, write the reply, then read again while keep-alive holds. State is
 * shared by the Server, the accept loop and all sessions, and holds the options, the handler, the
 * io_context, the stopping flag and weak references to live sessions. stop() sets the flag once,
 * closes the acceptor, and asks each session to close if it is only waiting for a request. Busy
 * sessions close after their reply, so run() returns once no work is left.
 */
#include "http/server.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <mutex>
#include <thread>
#include <vector>

#include "http/problem.hpp"
#include "http/url.hpp"
#include "log/log.hpp"

namespace qm::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

class Session;

// Shared by shared_ptr, so the accept loop and every session can outlive a single call on Server.
struct Server::State {
  ServerOptions options;
  RequestHandler handler;
  // The thread count is passed to the io_context as its concurrency hint.
  asio::io_context ioc;
  // The acceptor lives on its own strand: accepting and closing at shutdown
  // never run at the same time.
  tcp::acceptor acceptor{asio::make_strand(ioc)};
  // Read from every strand without a lock; once it is true it never goes back to false.
  std::atomic<bool> stopping{false};
  std::mutex sessions_mutex;
  // Weak references, so a closed session is freed by its last handler and leaves only an expired
  // entry, which the next accept removes.
  std::vector<std::weak_ptr<Session>> sessions;
  // Engaged only when run() is asked to handle signals.
  std::optional<asio::signal_set> signals;

  State(ServerOptions o, RequestHandler h)
      : options(std::move(o)), handler(std::move(h)), ioc(static_cast<int>(options.threads)) {}
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  // remote_endpoint can fail when the peer has already gone; the address then stays empty and the
  // request is still served.
  Session(tcp::socket socket, std::shared_ptr<Server::State> state)
      : stream_(std::move(socket)), state_(std::move(state)) {
    beast::error_code ec;
    auto endpoint = stream_.socket().remote_endpoint(ec);
    if (!ec) client_address_ = endpoint.address().to_string();
  }

  void start() {
    // The socket was accepted with its own strand as executor, so dispatching onto it keeps all of
    // this session's handlers serialized.
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read(); });
  }

  // Called from any thread at shutdown: an idle connection is closed, a busy one
  // finishes its answer first.
  void close_if_idle() {
    // Posted onto the session's strand, so reading_ is checked there and not raced. A true
    // reading_ means no request is being handled, and closing aborts the pending read, which
    // on_read then treats as a plain close. A busy session is left alone and closes in on_write
    // because stopping is set.
    asio::post(stream_.get_executor(), [self = shared_from_this()] {
      if (self->reading_) {
        beast::error_code ec;
        self->stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
        self->stream_.socket().close(ec);
      }
    });
  }

 private:
  void read() {
    // A fresh parser for each request, because a Beast parser is not reused after a message is
    // released.
    parser_.emplace();
    parser_->body_limit(state_->options.body_limit);
    parser_->header_limit(16 * 1024);
    reading_ = true;
    // The idle timeout covers the wait for the next header; once the header arrives, on_header
    // switches to the shorter read timeout for the body.
    stream_.expires_after(state_->options.idle_timeout);
    beast::http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_header(ec); });
  }

  void on_header(beast::error_code ec) {
    if (ec) return on_read(ec);
    stream_.expires_after(state_->options.read_timeout);
    beast::http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec2, std::size_t) { self->on_read(ec2); });
  }

  void on_read(beast::error_code ec) {
    // Cleared first, so a shutdown that arrives while the handler runs waits for the reply and
    // does not cut the connection.
    reading_ = false;
    // These are the ordinary ends of a connection (peer closed, reset, timeout or shutdown abort),
    // so the socket is closed without an answer or a log line.
    if (ec == beast::http::error::end_of_stream || ec == asio::error::operation_aborted ||
        ec == beast::error::timeout || ec == asio::error::connection_reset ||
        ec == asio::error::eof) {
      return close();
    }
    if (ec == beast::http::error::body_limit) {
      // Answered as HTTP/1.1 without keep-alive, because the unread rest of the oversized body
      // would otherwise be parsed as the next request.
      return reply(problem_response(payload_too_large(), 11, false));
    }
    if (ec) {
      return reply(problem_response(bad_request("The request could not be parsed."), 11, false));
    }
    Request request;
    request.raw = parser_->release();
    request.client_address = client_address_;
    const auto keep_alive = request.raw.keep_alive();
    const auto version = request.raw.version();
    Response response;
    try {
      // Any exception that leaves the handler is logged and becomes a 500 problem, so one failing
      // request never ends the session's loop.
      response = state_->handler(request);
    } catch (const std::exception& e) {
      log::error("request_failed", {{"error", e.what()}});
      response = problem_response(server_error(), version, keep_alive);
    }
    // During shutdown the reply says the connection will close, so the client does not send
    // another request on it.
    response.keep_alive(keep_alive && !state_->stopping.load());
    reply(std::move(response));
  }

  void reply(Response response) {
    // Kept in a member because async_write needs the message alive until its completion runs.
    response_ = std::make_unique<Response>(std::move(response));
    // The write gets the read timeout, so a client that stops reading cannot hold the session
    // forever.
    stream_.expires_after(state_->options.read_timeout);
    beast::http::async_write(
        stream_, *response_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_write(ec); });
  }

  void on_write(beast::error_code ec) {
    // Read before the reset, since the decision to keep the connection lives in the response just
    // sent.
    const bool keep = response_ && response_->keep_alive();
    response_.reset();
    if (ec || !keep || state_->stopping.load()) return close();
    read();
  }

  void close() {
    beast::error_code ec;
    // Send side first, then close; both errors are ignored because the peer may already be gone.
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.socket().close(ec);
  }

  beast::tcp_stream stream_;
  std::shared_ptr<Server::State> state_;
  beast::flat_buffer buffer_;
  std::optional<beast::http::request_parser<beast::http::string_body>> parser_;
  std::unique_ptr<Response> response_;
  std::string client_address_;
  bool reading_ = false;
};

namespace {

// Each accepted socket gets a new strand, so sessions run in parallel across the pool while each
// one stays serialized.
void accept_next(const std::shared_ptr<Server::State>& state) {
  state->acceptor.async_accept(
      asio::make_strand(state->ioc), [state](beast::error_code ec, tcp::socket socket) {
        if (ec) {
          // A closed acceptor or an aborted accept means stop() ran, so the loop ends. Any other
          // error is logged and accepting goes on.
          if (!state->acceptor.is_open() || ec == asio::error::operation_aborted) return;
          log::warn("accept_failed", {{"error", ec.message()}});
        } else {
          auto session = std::make_shared<Session>(std::move(socket), state);
          {
            std::lock_guard lock(state->sessions_mutex);
            // Pruning on each accept keeps the list bounded by the number of connections still
            // alive.
            std::erase_if(state->sessions, [](const auto& w) { return w.expired(); });
            state->sessions.push_back(session);
          }
          session->start();
        }
        // Re-arming only while not stopping lets the io_context run out of work once shutdown
        // begins.
        if (!state->stopping.load()) accept_next(state);
      });
}

}  // namespace

Server::Server(ServerOptions options, RequestHandler handler)
    : state_(std::make_shared<State>(std::move(options), std::move(handler))) {}

// Stopping here begins shutdown if run() was never stopped; stop() itself returns at once on a
// second call.
Server::~Server() {
  stop();
}

void Server::bind() {
  auto address = asio::ip::make_address(state_->options.host);
  tcp::endpoint endpoint{address, state_->options.port};
  state_->acceptor.open(endpoint.protocol());
  // Lets the port be bound again right after a restart, while old connections are still in
  // TIME_WAIT.
  state_->acceptor.set_option(asio::socket_base::reuse_address(true));
  state_->acceptor.bind(endpoint);
  state_->acceptor.listen(asio::socket_base::max_listen_connections);
}

unsigned short Server::port() const {
  // With port 0 this is the port the system chose at bind().
  return state_->acceptor.local_endpoint().port();
}

void Server::run(bool handle_signals) {
  if (handle_signals) {
    // The signal set uses the acceptor's strand, so its handler and the acceptor close in stop()
    // never overlap.
    state_->signals.emplace(state_->acceptor.get_executor(), SIGINT, SIGTERM);
    state_->signals->async_wait([this](beast::error_code ec, int) {
      if (!ec) {
        log::info("shutting_down", {});
        stop();
      }
    });
  }
  accept_next(state_);
  std::vector<std::jthread> pool;
  // The calling thread is one of the pool, so threads = 2 starts one extra thread; with 0 or 1
  // only the caller runs the io_context.
  for (std::size_t i = 1; i < state_->options.threads; ++i) {
    pool.emplace_back([this] { state_->ioc.run(); });
  }
  state_->ioc.run();
  // Joining the jthreads waits for the other runners, each of which returns when the io_context
  // has no work left.
  pool.clear();
}

void Server::stop() {
  // A local copy keeps State alive for the posted close even if the Server is destroyed meanwhile.
  auto state = state_;
  // exchange makes this body run only for the first caller, whether that is a signal, the
  // destructor or the owner.
  if (state->stopping.exchange(true)) return;
  asio::post(state->acceptor.get_executor(), [state] {
    beast::error_code ec;
    state->acceptor.close(ec);
    if (state->signals) state->signals->cancel(ec);
  });
  std::vector<std::shared_ptr<Session>> live;
  {
    std::lock_guard lock(state->sessions_mutex);
    for (auto& w : state->sessions) {
      if (auto s = w.lock()) live.push_back(std::move(s));
    }
  }
  for (auto& s : live) s->close_if_idle();
}

}  // namespace qm::http
