/*
 * Tests the Unix single-instance channel: where platform::single_instance_address puts the socket,
 * that SingleInstance::claim can reuse a socket file a dead copy left, and that
 * platform::peer_is_current_user tells the own user from another. The SingleInstancePlace fixture
 * points XDG_DATA_HOME into a temporary folder, lets each case set XDG_RUNTIME_DIR, and puts both
 * variables back afterwards. The cases expect the runtime folder only when it is absolute and
 * closed to others. Otherwise they expect a fallback under the data folder, with mode 0700 in
 * every case.
 */
#include "app/single_instance.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <cstring>

#include "platform/platform.hpp"

namespace qm::shell {
namespace {

// lstat reads the entry itself rather than a link target. The mask keeps only the permission bits,
// and a failed call yields 0 because info starts zeroed.
mode_t mode_of(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  return info.st_mode & 0777;
}

// The channel's place follows the environment: restore it afterwards.
class SingleInstancePlace : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    saved_runtime_ = qgetenv("XDG_RUNTIME_DIR");
    saved_data_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(temp_.filePath(QStringLiteral("data"))));
  }
  void TearDown() override {
    qputenv("XDG_RUNTIME_DIR", saved_runtime_);
    qputenv("XDG_DATA_HOME", saved_data_);
  }
  // chmod after mkpath sets the exact mode, since the mode mkpath creates is shaped by the umask.
  QString folder(const char* name, mode_t mode) {
    const auto path = temp_.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(QDir().mkpath(path));
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
  }

  QTemporaryDir temp_;
  QByteArray saved_runtime_;
  QByteArray saved_data_;
};

TEST_F(SingleInstancePlace, UsesOnlyAFolderClosedToOthers) {
  const auto fallback = temp_.filePath(QStringLiteral("data/app.quillmoor.desktop/run"));
  const struct {
    const char* case_name;
    QByteArray runtime;
    QString expected_folder;
  } cases[] = {
      {"private runtime folder", QFile::encodeName(folder("runtime", 0700)),
       temp_.filePath(QStringLiteral("runtime"))},
      {"runtime folder open to all", QFile::encodeName(folder("shared", 0777)), fallback},
      {"runtime folder unset", QByteArray(), fallback},
      {"runtime folder relative", QByteArrayLiteral("runtime"), fallback},
  };
  for (const auto& c : cases) {
    // A null array marks the unset case; the relative case still sets the variable.
    if (c.runtime.isNull()) {
      qunsetenv("XDG_RUNTIME_DIR");
    } else {
      qputenv("XDG_RUNTIME_DIR", c.runtime);
    }
    const auto address = platform::single_instance_address(QStringLiteral("0123456789abcdef"));
    ASSERT_TRUE(address.has_value()) << c.case_name;
    EXPECT_EQ(QFileInfo(*address).path(), c.expected_folder) << c.case_name;
    EXPECT_TRUE(address->endsWith(QStringLiteral("-0123456789abcdef"))) << c.case_name;
    // Even the private runtime folder must read back as exactly 0700.
    EXPECT_EQ(mode_of(QFileInfo(*address).path()), 0700u) << c.case_name;
  }
}

// An existing fallback folder left at 0777 must come back at 0700, rather than being accepted as
// already present.
TEST_F(SingleInstancePlace, AFallbackFolderLeftOpenIsClosedAgain) {
  qunsetenv("XDG_RUNTIME_DIR");
  const auto run = temp_.filePath(QStringLiteral("data/app.quillmoor.desktop/run"));
  ASSERT_TRUE(QDir().mkpath(run));
  ::chmod(QFile::encodeName(run).constData(), 0777);
  ASSERT_TRUE(platform::single_instance_address(QStringLiteral("k")).has_value());
  EXPECT_EQ(mode_of(run), 0700u);
}

TEST(SingleInstanceClaim, TakesOverAnAddressACrashedCopyLeftBehind) {
  QTemporaryDir temp;
  const auto path = QFile::encodeName(temp.filePath(QStringLiteral("instance")));
  // A socket file nobody listens on, as a copy that was killed leaves it.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(stale);

  SingleInstance first(QString::fromLocal8Bit(path));
  // The leftover file must not make this copy a second one.
  EXPECT_EQ(first.claim({QStringLiteral("quillmoor")}), SingleInstance::Role::first);
  // Now somebody listens there, and it is this user.
  QLocalSocket probe;
  probe.connectToServer(QString::fromLocal8Bit(path));
  EXPECT_TRUE(probe.waitForConnected(1000));
  // The probe is the client side, so it asks about the server end.
  EXPECT_TRUE(platform::peer_is_current_user(probe.socketDescriptor(), platform::PeerEnd::server));
}

TEST(SingleInstancePeer, TellsTheOwnUserFromAStranger) {
  int pair[2];
  // Both ends belong to this process, so either end sees the current user. A descriptor of -1 is
  // no socket and yields false.
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_TRUE(platform::peer_is_current_user(pair[0], platform::PeerEnd::client));
  EXPECT_TRUE(platform::peer_is_current_user(pair[1], platform::PeerEnd::server));
  ::close(pair[0]);
  ::close(pair[1]);
  EXPECT_FALSE(platform::peer_is_current_user(-1, platform::PeerEnd::server));

  // A process of another user connecting: only root can play that user here.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
  QTemporaryDir temp;
  ::chmod(QFile::encodeName(temp.path()).constData(), 0777);
  const auto path = QFile::encodeName(temp.filePath(QStringLiteral("s")));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::chmod(path.constData(), 0777);
  ASSERT_EQ(::listen(server, 1), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit codes 2 and 3 tell a failed id change from a failed connect.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
    char byte = 0;
    [[maybe_unused]] const auto got = ::read(client, &byte, 1);  // until the test has looked
    ::_exit(0);
  }
  const int accepted = ::accept(server, nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  // accepted is the server end, so the check is about the client, which is the process now running
  // under other ids.
  EXPECT_FALSE(platform::peer_is_current_user(accepted, platform::PeerEnd::client));
  ::close(accepted);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Exit 0 shows the child changed ids and connected.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(server);
}

}  // namespace
}  // namespace qm::shell
