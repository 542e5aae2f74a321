// Outgoing mail: how a message is written, the queue that keeps it until it
// went out, and delivery to a real SMTP server started here.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "app/domains.hpp"
#include "base/crypto/crypto.hpp"
#include "base/db/database.hpp"
#include "base/mail/format.hpp"
#include "base/mail/queue.hpp"
#include "support/accounts.hpp"
#include "support/service_process.hpp"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path fresh_dir(const std::string& label) {
  std::random_device rd;
  auto dir = fs::temp_directory_path() / ("qm-" + label + "-" + std::to_string(rd()));
  fs::create_directories(dir);
  return dir;
}

TEST(MailFormat, TextFromPeopleCannotAddHeadersOrRecipients) {
  const auto date = util::Instant(std::chrono::milliseconds(1'800'000'000'000));
  auto headers_of = [](const std::string& text) {
    return text.substr(0, text.find("\r\n\r\n") + 2);
  };

  // A subject that tries to start a header stays on its one line.
  const auto sneaky =
      mail::format_message({"ada@example.test", "Hi\r\nBcc: eve@evil.test", "Hello\n.\nBye"},
                           "Quillmoor <no-reply@q.test>", "id-1", date);
  ASSERT_TRUE(sneaky);
  const auto head = headers_of(*sneaky);
  EXPECT_EQ(head.find("\r\nBcc:"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nSubject: Hi  Bcc: eve@evil.test\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nMessage-ID: <id-1@q.test>\r\n"), std::string::npos) << head;
  EXPECT_EQ(sneaky->substr(sneaky->find("\r\n\r\n") + 4), "Hello\r\n.\r\nBye\r\n");

  // A sender name beyond ASCII is encoded; its address stays readable.
  const auto named = mail::format_message({"ada@example.test", "Grüße", "x"},
                                          "Quillmoor Bücher <b@q.test>", "id-2", date);
  ASSERT_TRUE(named);
  EXPECT_EQ(named->rfind("From: =?UTF-8?B?", 0), 0u) << *named;
  EXPECT_NE(named->find("?= <b@q.test>\r\n"), std::string::npos) << *named;
  EXPECT_NE(named->find("Subject: =?UTF-8?B?"), std::string::npos) << *named;

  // Recipients that would add headers or further recipients are refused.
  for (const char* to :
       {"ada@example.test\r\nBcc: eve@evil.test", "ada@example.test, eve@evil.test",
        "Ada <ada@example.test>", "ada@example.test>", "", "no-at-sign"}) {
    EXPECT_FALSE(mail::format_message({to, "s", "b"}, "b@q.test", "id", date)) << to;
  }
}

// Delivers into memory, failing while told to.
class MemoryTransport : public mail::Transport {
 public:
  void deliver(const mail::Message& m, const std::string& id) override {
    std::this_thread::sleep_for(2ms);  // long enough for two senders to overlap
    std::lock_guard lock(mutex);
    ++attempts;
    if (failing) throw std::runtime_error("server away");
    delivered[id].push_back(m.to);
  }
  std::string describe() const override { return "memory"; }

  std::mutex mutex;
  bool failing = false;
  int attempts = 0;
  std::map<std::string, std::vector<std::string>> delivered;
};

// Two instances of the service on one database: each mail goes out once,
// through whichever sender claims it, also when the first tries failed.
TEST(MailQueue, TwoSendersOnOneDatabaseDeliverEachMailOnce) {
  crypto::init();
  const auto dir = fresh_dir("mail-queue");
  const auto url = "sqlite://" + (dir / "shared.db").string();
  auto db_a = db::open_database(url, dir.string(), app::migrations());
  auto db_b = db::open_database(url, dir.string(), app::migrations());
  auto transport_a = std::make_unique<MemoryTransport>();
  auto transport_b = std::make_unique<MemoryTransport>();
  auto& a = *transport_a;
  auto& b = *transport_b;
  mail::QueueOptions options;
  options.first_retry = 1ms;
  options.max_retry = 5ms;
  mail::MailQueue queue_a(*db_a, std::move(transport_a), options);
  mail::MailQueue queue_b(*db_b, std::move(transport_b), options);

  constexpr int kMails = 40;
  for (int i = 0; i < kMails; ++i) {
    auto& db = i % 2 ? *db_a : *db_b;
    auto& queue = i % 2 ? queue_a : queue_b;
    db.write([&](db::Session& s) {
      queue.enqueue(s, {"p" + std::to_string(i) + "@example.test", "s", "b"});
    });
  }
  // A mail queued in a transaction that rolls back never goes out.
  try {
    db_a->write([&](db::Session& s) {
      queue_a.enqueue(s, {"ghost@example.test", "s", "b"});
      throw std::runtime_error("the request failed");
    });
  } catch (const std::runtime_error&) {
  }

  // Both senders at once, every time: first while the server is away, then
  // until everything went out.
  auto round = [&] {
    std::atomic<std::int64_t> sent{0};
    std::thread other([&] { sent += queue_b.deliver_due(); });
    sent += queue_a.deliver_due();
    other.join();
    return sent.load();
  };
  a.failing = b.failing = true;
  EXPECT_EQ(round(), 0);
  EXPECT_GE(a.attempts + b.attempts, kMails);
  a.failing = b.failing = false;
  std::int64_t sent = 0;
  for (int i = 0; i < 50 && sent < kMails; ++i) {
    std::this_thread::sleep_for(10ms);
    sent += round();
  }
  EXPECT_EQ(sent, kMails);
  std::set<std::string> recipients;
  for (auto* t : {&a, &b}) {
    for (const auto& [id, to] : t->delivered) {
      EXPECT_EQ(to.size(), 1u) << id;
      EXPECT_EQ(b.delivered.count(id) + a.delivered.count(id), 1u) << id;
      recipients.insert(to.begin(), to.end());
    }
  }
  EXPECT_EQ(recipients.size(), static_cast<std::size_t>(kMails));
  EXPECT_EQ(recipients.count("ghost@example.test"), 0u);
  EXPECT_FALSE(a.delivered.empty() || b.delivered.empty()) << "both senders took part";
  EXPECT_EQ(db_a->read_value<std::int64_t>([](db::Session& s) {
    return s.query_one("SELECT COUNT(*) FROM mail_queue", {})->integer(0);
  }),
            0)
      << "delivered mail leaves the queue";
  db_a.reset();
  db_b.reset();
  fs::remove_all(dir);
}

unsigned short free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

bool accepts(unsigned short port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// A real SMTP server (Debian's aiosmtpd) that keeps what it receives in a Maildir.
class SmtpServer {
 public:
  SmtpServer(unsigned short port, fs::path maildir) : maildir_(std::move(maildir)) {
    for (const char* sub : {"tmp", "new", "cur"}) fs::create_directories(maildir_ / sub);
    const auto listen = "127.0.0.1:" + std::to_string(port);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::execl("/usr/bin/python3", "python3", "-m", "aiosmtpd", "-n", "-l", listen.c_str(), "-c",
              "aiosmtpd.handlers.Mailbox", maildir_.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 500 && !accepts(port); ++i) std::this_thread::sleep_for(20ms);
    if (!accepts(port)) throw std::runtime_error("the SMTP server did not start");
  }
  ~SmtpServer() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  SmtpServer(const SmtpServer&) = delete;
  SmtpServer& operator=(const SmtpServer&) = delete;

  // Every message received so far, whole.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const char* sub : {"new", "cur"}) {
      if (!fs::exists(maildir_ / sub)) continue;
      for (const auto& entry : fs::directory_iterator(maildir_ / sub)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        out.push_back(ss.str());
      }
    }
    return out;
  }
  std::vector<std::string> wait_for(std::size_t count, std::chrono::milliseconds limit) const {
    const auto until = std::chrono::steady_clock::now() + limit;
    auto got = messages();
    while (got.size() < count && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(20ms);
      got = messages();
    }
    return got;
  }

 private:
  fs::path maildir_;
  pid_t pid_ = -1;
};

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(Smtp, TheConfirmationMailReachesTheServer) {
  const auto port = free_port();
  const auto maildir = fresh_dir("maildir");
  SmtpServer smtp(port, maildir);
  ServiceProcess service({"--smtp-url", "smtp://127.0.0.1:" + std::to_string(port), "--mail-from",
                          "Quillmoor <hello@quillmoor.test>"});
  Browser ada(service.client());
  ASSERT_EQ(ada.register_account("ada@example.test").status, 201u);

  const auto got = smtp.wait_for(1, 10s);
  ASSERT_EQ(got.size(), 1u);
  const auto& m = got[0];
  EXPECT_NE(m.find("X-MailFrom: hello@quillmoor.test"), std::string::npos) << m;
  EXPECT_NE(m.find("X-RcptTo: ada@example.test"), std::string::npos) << m;
  EXPECT_NE(m.find("From: Quillmoor <hello@quillmoor.test>"), std::string::npos) << m;
  EXPECT_NE(m.find("Subject: Confirm your email address for Quillmoor"), std::string::npos);
  EXPECT_NE(m.find(service.base_url() + "/api/v1/auth/email/verify?token="), std::string::npos);
  EXPECT_TRUE(!fs::exists(service.mail_dir()) || fs::is_empty(service.mail_dir()))
      << "with a server set, nothing goes to the folder";
  fs::remove_all(maildir);
}

TEST(Smtp, MailWaitsForAServerThatIsDownAndGoesOutOnceItIsBack) {
  const auto port = free_port();
  const auto maildir = fresh_dir("maildir");
  ServiceProcess service(
      {"--smtp-url", "smtp://127.0.0.1:" + std::to_string(port), "--mail-retry-seconds", "1"});
  Browser ada(service.client());
  // The request does not wait for the server.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(ada.register_account("ada@example.test").status, 201u);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  for (int i = 0; i < 300 && count_of(service.log_text(), "\"mail_failed\"") < 2; ++i) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_GE(count_of(service.log_text(), "\"mail_failed\""), 2u) << service.log_text();

  SmtpServer smtp(port, maildir);
  ASSERT_EQ(smtp.wait_for(1, 20s).size(), 1u);
  // Several retry periods later it is still one mail.
  std::this_thread::sleep_for(3s);
  const auto got = smtp.messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NE(got[0].find("X-RcptTo: ada@example.test"), std::string::npos);
  EXPECT_EQ(count_of(service.log_text(), "\"mail_sent\""), 1u);
  fs::remove_all(maildir);
}

TEST(Smtp, APasswordNeverCrossesInTheClearNorReachesTheLog) {
  const auto port = free_port();
  const auto maildir = fresh_dir("maildir");
  SmtpServer smtp(port, maildir);  // plain text only: no STARTTLS on offer
  ServiceProcess service(
      {"--smtp-url", "smtp://mailer:url-s3cret@127.0.0.1:" + std::to_string(port),
       "--mail-retry-seconds", "1"},
      {{"QUILLMOOR_SMTP_PASSWORD", "env-s3cret"}});
  Browser ada(service.client());
  ASSERT_EQ(ada.register_account("ada@example.test").status, 201u);
  for (int i = 0; i < 300 && count_of(service.log_text(), "\"mail_failed\"") < 1; ++i) {
    std::this_thread::sleep_for(20ms);
  }
  const auto log = service.log_text();
  EXPECT_GE(count_of(log, "\"mail_failed\""), 1u) << log;
  EXPECT_TRUE(smtp.messages().empty()) << "no STARTTLS, no login, no mail";
  EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
  EXPECT_NE(log.find("smtp://127.0.0.1:" + std::to_string(port)), std::string::npos) << log;
  fs::remove_all(maildir);
}

}  // namespace
}  // namespace qm::test
