/*
 * An HTTP/1.1 server built on Boost.Asio and Beast, with a pool of threads running one io_context.
 * accept_next loops on the acceptor's strand, admits each connection against global and per-client
 * limits, and starts a Session on a strand of its own. The Session reads a request, calls the
 * shared handler synchronously, writes the answer and loops while the connection is kept alive.
 * Server, sessions and callbacks share State through a shared_ptr, so it outlives any pending
 * operation. run() waits for a stop signal or stop(), then gives the threads a grace period to
 * finish.
 */
#include "base/http/server.hpp"

#include <signal.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "base/http/problem.hpp"
#include "base/http/url.hpp"
#include "base/log/log.hpp"

namespace qm::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

class Session;

struct Server::State {
  ServerOptions options;
  RequestHandler handler;
  asio::io_context ioc;
  // The acceptor lives on its own strand: accepting and closing at shutdown
  // never run at the same time.
  tcp::acceptor acceptor{asio::make_strand(ioc)};
  asio::steady_timer accept_pause{acceptor.get_executor()};
  // The current pause between failed accepts; zero means the last accept succeeded.
  std::chrono::milliseconds accept_backoff{0};
  std::atomic<bool> stopping{false};
  std::mutex sessions_mutex;
  // Held as weak pointers so the list does not keep sessions alive; expired entries are pruned on
  // each accepted connection.
  std::vector<std::weak_ptr<Session>> sessions;
  std::size_t open_connections = 0;
  std::map<std::string, std::size_t> connections_per_client;
  // Counts handlers running right now; it is read only for the shutdown-timeout log.
  std::atomic<int> busy_handlers{0};
  // Lets run() wait for its threads or for the shutdown grace to pass.
  std::mutex run_mutex;
  std::condition_variable run_changed;
  // The number of pool threads whose ioc.run() has returned, guarded by run_mutex.
  std::size_t threads_done = 0;

  State(ServerOptions o, RequestHandler h)
      : options(std::move(o)), handler(std::move(h)), ioc(static_cast<int>(options.threads)) {}

  // Takes a connection slot for `client`, or answers false when the service or
  // that client already holds as many connections as allowed.
  bool admit(const std::string& client) {
    std::lock_guard lock(sessions_mutex);
    // operator[] inserts a zero entry for a new client. On refusal that entry is erased again, so
    // refused clients leave nothing behind.
    auto& mine = connections_per_client[client];
    if (open_connections >= options.max_connections || mine >= options.max_connections_per_client) {
      if (mine == 0) connections_per_client.erase(client);
      return false;
    }
    ++mine;
    ++open_connections;
    return true;
  }

  void release(const std::string& client) {
    std::lock_guard lock(sessions_mutex);
    // Called once for each admitted connection, from ~Session. A client's entry is erased when its
    // count reaches zero.
    --open_connections;
    auto it = connections_per_client.find(client);
    if (it != connections_per_client.end() && --it->second == 0) connections_per_client.erase(it);
  }
};

// One connection's read, handle and write loop. Each pending callback holds a shared_ptr to the
// session, so the session and its connection slot live until the last operation completes.
class Session : public std::enable_shared_from_this<Session> {
 public:
  // The connection slot of `client_address` is already taken (State::admit);
  // the session gives it back when it ends.
  Session(tcp::socket socket, std::shared_ptr<Server::State> state, std::string client_address)
      : stream_(std::move(socket)),
        state_(std::move(state)),
        client_address_(std::move(client_address)) {}
  ~Session() { state_->release(client_address_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void start() {
    // dispatch runs read() on the session's strand, the same executor that every later completion
    // and close_if_idle use.
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read(); });
  }

  // Called from any thread at shutdown: an idle connection is closed, a busy one
  // finishes its answer first.
  void close_if_idle() {
    asio::post(stream_.get_executor(), [self = shared_from_this()] {
      // reading_ is read and written only on this strand, so the check cannot overlap on_read.
      // Closing the socket makes the pending read finish with an error, and on_read then closes
      // the session.
      if (self->reading_) {
        beast::error_code ec;
        self->stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
        self->stream_.socket().close(ec);
      }
    });
  }

 private:
  void read() {
    // A new parser is made for each request, since a beast parser handles one message. The body
    // limit makes an oversized body fail with body_limit.
    parser_.emplace();
    parser_->body_limit(state_->options.body_limit);
    parser_->header_limit(16 * 1024);
    reading_ = true;
    // Bytes left in the buffer from a pipelined request count as a request already begun, so the
    // idle wait is skipped.
    if (first_request_ || buffer_.size() > 0) {
      // A new connection gets only the header time from the moment it was
      // accepted; a pipelined request has its first bytes here already.
      first_request_ = false;
      return read_header();
    }
    // Between requests a kept-alive connection may wait idle; once a request
    // begins, its headers must follow quickly.
    stream_.expires_after(state_->options.idle_timeout);
    // Waits up to idle_timeout for at least one byte; only after that does the shorter
    // header_timeout apply.
    stream_.async_read_some(buffer_.prepare(4096),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              self->buffer_.commit(n);
                              if (ec) return self->on_read(ec);
                              self->read_header();
                            });
  }

  void read_header() {
    stream_.expires_after(state_->options.header_timeout);
    beast::http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_header(ec); });
  }

  void on_header(beast::error_code ec) {
    if (ec) return on_read(ec);
    // Once the headers are in, the body gets read_timeout.
    stream_.expires_after(state_->options.read_timeout);
    beast::http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec2, std::size_t) { self->on_read(ec2); });
  }

  void on_read(beast::error_code ec) {
    reading_ = false;
    // Timeouts, resets and a clean end of stream close the connection quietly, with no answer.
    if (ec == beast::http::error::end_of_stream || ec == asio::error::operation_aborted ||
        ec == beast::error::timeout || ec == asio::error::connection_reset ||
        ec == asio::error::eof) {
      return close();
    }
    if (ec == beast::http::error::body_limit) {
      // The request was never fully parsed, so the answer uses HTTP/1.1 with keep-alive off;
      // on_write then closes the connection.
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
    // The handler runs synchronously and holds this pool thread until it returns. Any
    // std::exception becomes a logged 500; other thrown types are not caught here.
    ++state_->busy_handlers;
    try {
      response = state_->handler(request);
    } catch (const std::exception& e) {
      log::error("request_failed", {{"error", e.what()}});
      response = problem_response(server_error(), version, keep_alive);
    }
    --state_->busy_handlers;
    // Once stopping has begun, keep-alive is turned off so the answer tells the client the
    // connection closes.
    response.keep_alive(keep_alive && !state_->stopping.load());
    reply(std::move(response));
  }

  void reply(Response response) {
    // The response is kept in the session because async_write needs it alive until the write
    // completes.
    response_ = std::make_unique<Response>(std::move(response));
    stream_.expires_after(state_->options.read_timeout);
    beast::http::async_write(
        stream_, *response_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_write(ec); });
  }

  void on_write(beast::error_code ec) {
    // keep-alive is read before the response is released.
    const bool keep = response_ && response_->keep_alive();
    response_.reset();
    if (ec || !keep || state_->stopping.load()) return close();
    read();
  }

  void close() {
    beast::error_code ec;
    // shutdown_send before close sends an orderly end of stream to the peer.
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
  bool first_request_ = true;
};

namespace {

// Backoff doubles from 10 ms up to a cap of 1000 ms.
constexpr std::chrono::milliseconds kFirstAcceptPause{10};
constexpr std::chrono::milliseconds kLongestAcceptPause{1000};

void accept_next(const std::shared_ptr<Server::State>& state);

// Accepting failed (out of descriptors, say): wait before trying again, longer
// each time in a row, so the loop neither spins nor floods the log.
void pause_accepting(const std::shared_ptr<Server::State>& state, const beast::error_code& ec) {
  // After failures in a row the pauses are 10, 20, 40, 80, 160, 320, 640, then 1000 ms each time.
  // A warning is logged on the first failure and at each pause at the cap.
  const bool first = state->accept_backoff.count() == 0;
  state->accept_backoff =
      first ? kFirstAcceptPause : std::min(state->accept_backoff * 2, kLongestAcceptPause);
  if (first || state->accept_backoff == kLongestAcceptPause) {
    log::warn("accept_failed", {{"error", ec.message()},
                                {"retry_ms", std::to_string(state->accept_backoff.count())}});
  }
  state->accept_pause.expires_after(state->accept_backoff);
  state->accept_pause.async_wait([state](beast::error_code wait_ec) {
    // stop() cancels this timer, so the wait ends with an error and accepting does not resume.
    if (!wait_ec && !state->stopping.load()) accept_next(state);
  });
}

void accept_next(const std::shared_ptr<Server::State>& state) {
  state->acceptor.async_accept(
      asio::make_strand(state->ioc), [state](beast::error_code ec, tcp::socket socket) {
        if (ec) {
          // After stop() closes the acceptor, the pending accept ends with operation_aborted and
          // the loop stops without a retry.
          if (!state->acceptor.is_open() || ec == asio::error::operation_aborted) return;
          return pause_accepting(state, ec);
        }
        // A success resets the backoff, so the next failure starts again at 10 ms.
        state->accept_backoff = std::chrono::milliseconds{0};
        beast::error_code peer_ec;
        const auto peer = socket.remote_endpoint(peer_ec);
        // If the peer address cannot be read, the client key is empty, and all such connections
        // share one per-client count.
        const auto client = peer_ec ? std::string() : peer.address().to_string();
        if (!state->admit(client)) {
          // Over the limit: closed at once, so one client cannot hold them all.
          log::debug("connection_refused", {{"client", client}});
          beast::error_code close_ec;
          socket.close(close_ec);
        } else {
          auto session = std::make_shared<Session>(std::move(socket), state, client);
          {
            std::lock_guard lock(state->sessions_mutex);
            std::erase_if(state->sessions, [](const auto& w) { return w.expired(); });
            state->sessions.push_back(session);
          }
          session->start();
        }
        // Another accept is queued after each accepted or refused connection unless stopping has
        // begun. Because this runs on the acceptor strand, it never overlaps stop()'s close.
        if (!state->stopping.load()) accept_next(state);
      });
}

}  // namespace

Server::Server(ServerOptions options, RequestHandler handler)
    : state_(std::make_shared<State>(std::move(options), std::move(handler))) {}

Server::~Server() {
  stop();
}

// Must run before run(). The throwing overloads raise boost::system::system_error on a bad host or
// a failed bind. reuse_address lets a restarted service bind a port still in TIME_WAIT.
void Server::bind() {
  auto address = asio::ip::make_address(state_->options.host);
  tcp::endpoint endpoint{address, state_->options.port};
  state_->acceptor.open(endpoint.protocol());
  state_->acceptor.set_option(asio::socket_base::reuse_address(true));
  state_->acceptor.bind(endpoint);
  state_->acceptor.listen(asio::socket_base::max_listen_connections);
}

unsigned short Server::port() const {
  // Valid after bind(); when the configured port is 0, this gives the port the operating system
  // chose.
  return state_->acceptor.local_endpoint().port();
}

namespace {

sigset_t stop_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

void Server::block_stop_signals() {
  const auto set = stop_signal_set();
  // pthread_sigmask changes only the calling thread's mask, and threads created later inherit it.
  // It must therefore run before any other threads start.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// Returns true when every pool thread finished within shutdown_grace after stopping began, and
// false when it gave up and detached them.
bool Server::run(bool handle_signals) {
  auto state = state_;
  // SIGINT and SIGTERM are taken here, on the calling thread, never by the pool:
  // when every pool thread is stuck in a handler, a shutdown still begins.
  const auto stop_signals = stop_signal_set();
  // The signals are blocked before the pool starts, so pool threads inherit the mask and the
  // signals stay pending for sigtimedwait below.
  if (handle_signals) block_stop_signals();
  accept_next(state);
  // At least one thread runs even when options.threads is 0.
  const auto threads = std::max<std::size_t>(state->options.threads, 1);
  std::vector<std::thread> pool;
  for (std::size_t i = 0; i < threads; ++i) {
    pool.emplace_back([state] {
      // ioc.run() returns once no work is left: the acceptor is closed and every session is gone.
      state->ioc.run();
      {
        std::lock_guard lock(state->run_mutex);
        ++state->threads_done;
      }
      state->run_changed.notify_all();
    });
  }
  const auto all_done = [&] { return state->threads_done == threads; };
  // With signal handling on, the loop checks for signals and the stopping flag every 100 ms.
  constexpr timespec kSignalPoll{0, 100'000'000};
  for (;;) {
    // A positive return is the signal number taken; a timeout gives -1 and the loop goes on.
    if (handle_signals && sigtimedwait(&stop_signals, nullptr, &kSignalPoll) > 0) {
      log::info("shutting_down", {});
      stop();
    }
    std::unique_lock lock(state->run_mutex);
    if (!handle_signals) {
      // Without signal handling, this thread blocks until the threads finish or stop() notifies
      // it.
      state->run_changed.wait(lock, [&] { return all_done() || state->stopping.load(); });
    }
    if (all_done() || state->stopping.load()) break;
  }
  std::unique_lock lock(state->run_mutex);
  // Waits up to shutdown_grace for every pool thread to leave ioc.run().
  if (!state->run_changed.wait_for(lock, state->options.shutdown_grace, all_done)) {
    // A handler that never returns must not keep the process alive for ever.
    log::error("shutdown_timed_out",
               {{"busy_requests", std::to_string(state->busy_handlers.load())},
                {"grace_ms", std::to_string(state->options.shutdown_grace.count())}});
    lock.unlock();
    // Threads that are still running are detached, not joined. They keep State alive through their
    // own shared_ptr.
    for (auto& t : pool) t.detach();
    return false;
  }
  lock.unlock();
  for (auto& t : pool) t.join();
  return true;
}

void Server::stop() {
  auto state = state_;
  // exchange lets only the first call do the shutdown, so the destructor's call after an earlier
  // stop() does nothing.
  if (state->stopping.exchange(true)) return;
  {
    // Taken so a run() about to wait cannot miss the news.
    std::lock_guard lock(state->run_mutex);
  }
  state->run_changed.notify_all();
  // The close runs on the acceptor's strand, so it never runs alongside an accept callback.
  asio::post(state->acceptor.get_executor(), [state] {
    beast::error_code ec;
    state->acceptor.close(ec);
    state->accept_pause.cancel();
  });
  // Strong pointers are taken under the lock, but close_if_idle and the destruction of `live`
  // happen after it is released. Dropping a last reference runs ~Session, whose release() takes
  // sessions_mutex.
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
