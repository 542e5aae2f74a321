/*
 * Checks that TokenVault keeps a sign-in for the run when the secret store never answers.
 * DBUS_SESSION_BUS_ADDRESS is pointed at a local server that accepts every connection and never
 * replies. The token written must come back as ok and memory-only, later reads must return it, and
 * after clear a read must find none.
 */
#include "vault/token_vault.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <optional>
#include <vector>

namespace qm::shell {
namespace {

// Runs one vault call to its answer, or gives up after `limit_ms`.
template <typename Call>
std::optional<VaultResult> answer_of(Call call, int limit_ms = 20000) {
  // The QObject lives only for this call and is passed as the context. The callback stores the
  // result and quits the loop, the timer quits it otherwise, and nullopt means no answer came in
  // time.
  std::optional<VaultResult> answer;
  QEventLoop loop;
  QObject context;
  call(&context, [&](VaultResult result) {
    answer = std::move(result);
    loop.quit();
  });
  QTimer::singleShot(limit_ms, &loop, &QEventLoop::quit);
  loop.exec();
  return answer;
}

TEST(TokenVault, KeepsTheSignInInMemoryWhenTheStoreNeverAnswers) {
  int argc = 1;
  char name[] = "desktop_unit_test";
  char* argv[] = {name, nullptr};
  // The event loops and local sockets below need an application object.
  QCoreApplication app(argc, argv);
  // A session bus that takes every connection and says nothing: the store's
  // calls would wait for ever.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const auto path = folder.filePath(QStringLiteral("bus"));
  QLocalServer silent;
  ASSERT_TRUE(silent.listen(path));
  // Holding the sockets keeps the connections open, so the store's calls hang instead of failing.
  std::vector<QLocalSocket*> held;  // owned by the server
  QObject::connect(&silent, &QLocalServer::newConnection, [&] {
    while (auto* socket = silent.nextPendingConnection()) held.push_back(socket);
  });
  qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=") + path.toLocal8Bit());

  TokenVault vault(QStringLiteral("app.quillmoor.test"), std::chrono::milliseconds(500));
  const auto written = answer_of([&](QObject* context, TokenVault::Callback done) {
    vault.write(QStringLiteral("token-1"), context, std::move(done));
  });
  ASSERT_TRUE(written.has_value()) << "the write never answered";
  EXPECT_TRUE(written->ok);
  EXPECT_TRUE(written->memory_only);

  // Every later read of this run answers from memory, at once.
  const auto read = answer_of(
      [&](QObject* context, TokenVault::Callback done) { vault.read(context, std::move(done)); },
      2000);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->token, QStringLiteral("token-1"));

  const auto cleared = answer_of(
      [&](QObject* context, TokenVault::Callback done) { vault.clear(context, std::move(done)); },
      2000);
  ASSERT_TRUE(cleared.has_value());
  EXPECT_TRUE(cleared->ok);
  const auto after = answer_of(
      [&](QObject* context, TokenVault::Callback done) { vault.read(context, std::move(done)); });
  ASSERT_TRUE(after.has_value()) << "a read after the sign-out never answered";
  EXPECT_FALSE(after->token.has_value());
}

}  // namespace
}  // namespace qm::shell
