#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <thread>

#include "support/service_process.hpp"

namespace qm::test {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// A bare connection from `source` that sends what it is told and then reads
// whatever comes back, so a test can hold one open half-way.
class RawConnection {
 public:
  RawConnection(unsigned short port, const std::string& source = "127.0.0.1") : socket_(ioc_) {
    socket_.open(tcp::v4());
    socket_.bind(tcp::endpoint(asio::ip::make_address(source), 0));
    socket_.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  }
  void send(const std::string& bytes) { asio::write(socket_, asio::buffer(bytes)); }
  // Waits up to `limit` for the service to answer or close; answers what came
  // and whether the connection ended.
  std::pair<std::string, bool> read_until_closed(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    std::string out;
    std::array<char, 4096> buf{};
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return {out, false};
      pollfd p{socket_.native_handle(), POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return {out, false};
      const auto n = ::recv(socket_.native_handle(), buf.data(), buf.size(), 0);
      if (n <= 0) return {out, true};  // closed or reset
      out.append(buf.data(), static_cast<std::size_t>(n));
    }
  }

 private:
  asio::io_context ioc_;
  tcp::socket socket_;
};

const std::string kHealth = "GET /api/v1/health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n";

TEST(ServerLimits, ShutdownEndsInBoundedTimeEvenWithAStuckRequest) {
  // Without a stuck request the service stops cleanly, idle connections and all.
  {
    ServiceProcess service;
    RawConnection idle(service.port());
    idle.send("GET /api/v1/health HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(service.stop(), 0);
  }
  ServiceProcess service({"--shutdown-grace", "1"}, {}, QM_STALL_SERVICE_BINARY);
  RawConnection stuck(service.port());
  stuck.send("GET /test/stall HTTP/1.1\r\nHost: t\r\n\r\n");
  // A write behind it waits for the writer the stuck request holds.
  RawConnection waiting(service.port());
  waiting.send(
      "POST /api/v1/auth/forgot-password HTTP/1.1\r\nHost: t\r\nContent-Type: "
      "application/json\r\nContent-Length: 21\r\n\r\n{\"email\":\"a@b.test\"}\n");
  std::this_thread::sleep_for(300ms);
  service.terminate();
  const auto status = service.wait_exit(8s);
  ASSERT_TRUE(status.has_value()) << "the service did not stop";
  EXPECT_EQ(*status, 3);
  EXPECT_NE(service.log_text().find("\"shutdown_timed_out\""), std::string::npos);
}

TEST(ServerLimits, ConnectionsAreCappedPerClientAndSlowHeadersDropped) {
  ServiceProcess service;
  // One client holds its whole share of connections, each half-way through its headers.
  std::vector<std::unique_ptr<RawConnection>> hog;
  for (int i = 0; i < 64; ++i) {
    hog.push_back(std::make_unique<RawConnection>(service.port(), "127.0.0.7"));
    hog.back()->send("GET /api/v1/health HTTP/1.1\r\n");
  }
  std::this_thread::sleep_for(200ms);
  RawConnection one_more(service.port(), "127.0.0.7");
  const auto [refused, closed] = one_more.read_until_closed(2s);
  EXPECT_TRUE(closed) << "a connection over the per-client cap is closed at once";
  EXPECT_EQ(refused, "");

  // Another client is served meanwhile.
  RawConnection other(service.port(), "127.0.0.8");
  other.send(kHealth);
  EXPECT_NE(other.read_until_closed(2s).first.find("HTTP/1.1 200"), std::string::npos);

  // Headers that never finish cost the sender its connections within seconds,
  // which frees its share again.
  const auto [partial, dropped] = hog.front()->read_until_closed(10s);
  EXPECT_TRUE(dropped);
  EXPECT_EQ(partial, "");
  std::this_thread::sleep_for(200ms);
  RawConnection again(service.port(), "127.0.0.7");
  again.send(kHealth);
  EXPECT_NE(again.read_until_closed(2s).first.find("HTTP/1.1 200"), std::string::npos);
}

}  // namespace
}  // namespace qm::test
