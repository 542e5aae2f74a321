/*
 * Tests the updater's parts from outside: stable_program_path and versions_to_remove on the
 * install layout, Updater::check without a key and against a server that never replies,
 * compare_versions, parse_update_manifest and verify_minisign. The minisign fixture runs the
 * minisign program to make two key pairs and signatures of one release file. Verification is
 * therefore checked against real signature files, either whole or with one line rewritten by
 * with_line.
 */
#include "updater/update.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <variant>

#include "updater/release_layout.hpp"
#include "updater/updater.hpp"

namespace qm::shell {
namespace {

// A path of the form root/versions/<version>/bin/quillmoor becomes root/current/bin/quillmoor,
// whatever the version text. A build folder, a versionsX look-alike, or a path ending at the
// version folder comes back unchanged.
TEST(ReleaseLayout, NamesInstalledProgramsThroughTheCurrentLink) {
  const QString root = QStringLiteral("/home/a/.local/share/app.quillmoor.desktop/program");
  const struct {
    const char* running;
    const char* started;
  } cases[] = {
      {"/home/a/.local/share/app.quillmoor.desktop/program/versions/1.2.0/bin/quillmoor",
       "/home/a/.local/share/app.quillmoor.desktop/program/current/bin/quillmoor"},
      {"/home/a/.local/share/app.quillmoor.desktop/program/versions/1.2.0-beta.1+7/bin/quillmoor",
       "/home/a/.local/share/app.quillmoor.desktop/program/current/bin/quillmoor"},
      // Not an installed release: a build folder, another root, a look-alike.
      {"/work/build/apps/desktop/quillmoor", "/work/build/apps/desktop/quillmoor"},
      {"/home/a/.local/share/app.quillmoor.desktop/program/versionsX/1.2.0/bin/quillmoor",
       "/home/a/.local/share/app.quillmoor.desktop/program/versionsX/1.2.0/bin/quillmoor"},
      {"/home/a/.local/share/app.quillmoor.desktop/program/versions/1.2.0",
       "/home/a/.local/share/app.quillmoor.desktop/program/versions/1.2.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stable_program_path(QString::fromLatin1(c.running), root),
              QString::fromLatin1(c.started))
        << c.running;
  }
  // Of the five folders, the three named in the later arguments are kept. 1.0.0 and 1.4.0.partial
  // are returned, in list order.
  EXPECT_EQ(
      versions_to_remove({QStringLiteral("1.0.0"), QStringLiteral("1.1.0"), QStringLiteral("1.2.0"),
                          QStringLiteral("1.3.0"), QStringLiteral("1.4.0.partial")},
                         QStringLiteral("1.3.0"), QStringLiteral("1.2.0"), QStringLiteral("1.1.0")),
      QStringList({QStringLiteral("1.0.0"), QStringLiteral("1.4.0.partial")}));
}

// The empty third setting is the key. The answer is read right after check returns, with no event
// loop running, so the call must answer at once. ok with a null value means no update is offered.
TEST(Updater, ABuildWithoutAKeyOffersNoUpdate) {
  // Whatever the manifest would say, nothing could be installed.
  Updater updater({QStringLiteral("http://127.0.0.1:9/latest.json"),
                   QStringLiteral("1.2.0"),
                   {},
                   QStringLiteral("linux-x86_64"),
                   QStringLiteral("archive")},
                  [](std::optional<QString>) {});
  std::optional<CommandOutcome> answer;
  updater.check([&](CommandOutcome outcome) { answer = std::move(outcome); });
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->ok);
  EXPECT_TRUE(answer->value.isNull());
}

TEST(Updater, GivesUpOnAServerThatNeverAnswers) {
  int argc = 1;
  char name[] = "desktop_unit_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  // Takes the connection and the request, and says nothing.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  UpdateSettings settings{
      QStringLiteral("http://127.0.0.1:%1/latest.json").arg(silent.serverPort()),
      QStringLiteral("1.2.0"), QStringLiteral("a-key"), QStringLiteral("linux-x86_64"),
      QStringLiteral("archive")};
  // The updater's own limit is set low so the test ends quickly.
  settings.timeout_ms = 300;
  Updater updater(settings, [](std::optional<QString>) {});
  std::optional<CommandOutcome> answer;
  QEventLoop loop;
  updater.check([&](CommandOutcome outcome) {
    answer = std::move(outcome);
    loop.quit();
  });
  // Only a bound on this test, far above the updater's own limit.
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  loop.exec();
  ASSERT_TRUE(answer.has_value()) << "the check never answered";
  EXPECT_FALSE(answer->ok);
}

// Results are -1, 0 or 1, or nullopt for text that is not a full version. A leading v is ignored
// and parts compare as numbers, so 1.2.0 sorts before 1.10.0 although 2 sorts after 1 as text. A
// pre-release sorts before its release, numeric identifiers sort before words, and a shorter
// identifier list sorts first. Build metadata is ignored, while two-part versions and leading
// zeros are rejected.
TEST(UpdateVersions, OrdersAsSemanticVersions) {
  const struct {
    const char* a;
    const char* b;
    std::optional<int> order;
  } cases[] = {
      {"1.2.0", "1.2.0", 0},
      {"v1.2.0", "1.2.0", 0},
      {"1.2.0", "1.10.0", -1},
      {"1.2.10", "1.2.9", 1},
      {"2.0.0", "1.99.99", 1},
      {"1.2.0-beta.1", "1.2.0", -1},
      {"1.2.0-alpha", "1.2.0-alpha.1", -1},
      {"1.2.0-alpha.2", "1.2.0-alpha.10", -1},
      {"1.2.0-alpha.beta", "1.2.0-alpha.1", 1},
      {"1.2.0+build.5", "1.2.0", 0},
      {"1.2", "1.2.0", std::nullopt},
      {"1.02.0", "1.2.0", std::nullopt},
      {"latest", "1.2.0", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare_versions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.order)
        << c.a << " vs " << c.b;
  }
}

// The key <platform>-<kind> wins over the plain <platform> key. msi has no such key, so it falls
// back to the plain entry. The version keeps its leading v. Failures come back as the QString side
// of the variant, and each must contain the phrase listed.
TEST(UpdateManifest, PicksThePlatformEntryPreferringTheInstallerKind) {
  const auto manifest = QByteArrayLiteral(R"({"version":"v1.3.0","notes":"n","platforms":{
    "linux-x86_64":{"url":"https://x/plain.tar.gz","signature":"c2ln"},
    "linux-x86_64-archive":{"url":"https://x/kind.tar.gz","signature":"a2luZA=="}}})");
  const auto entry =
      parse_update_manifest(manifest, QStringLiteral("linux-x86_64"), QStringLiteral("archive"));
  ASSERT_TRUE(std::holds_alternative<UpdateEntry>(entry));
  EXPECT_EQ(std::get<UpdateEntry>(entry).url, QStringLiteral("https://x/kind.tar.gz"));
  EXPECT_EQ(std::get<UpdateEntry>(entry).version, QStringLiteral("v1.3.0"));

  const auto plain =
      parse_update_manifest(manifest, QStringLiteral("linux-x86_64"), QStringLiteral("msi"));
  ASSERT_TRUE(std::holds_alternative<UpdateEntry>(plain));
  EXPECT_EQ(std::get<UpdateEntry>(plain).url, QStringLiteral("https://x/plain.tar.gz"));

  const std::pair<QByteArray, const char*> broken[] = {
      {"not json", "not valid JSON"},
      {R"({"version":"soon","platforms":{}})", "no valid version"},
      {R"({"version":"1.3.0","platforms":{}})", "no entry for linux-x86_64"},
      {R"({"version":"1.3.0","platforms":{"linux-x86_64":{"signature":"c2ln"}}})", "no url"},
      {R"({"version":"1.3.0","platforms":{"linux-x86_64":{"url":"https://x"}}})", "no signature"},
  };
  for (const auto& [json, error] : broken) {
    const auto result =
        parse_update_manifest(json, QStringLiteral("linux-x86_64"), QStringLiteral("archive"));
    ASSERT_TRUE(std::holds_alternative<QString>(result)) << json.constData();
    EXPECT_TRUE(std::get<QString>(result).contains(QLatin1String(error))) << json.constData();
  }
}

// Key pairs and signatures made by the minisign program itself.
class MinisignTest : public ::testing::Test {
 protected:
  // Makes key pairs a and b, and a release file of 100011 bytes.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    make_key(QStringLiteral("a"));
    make_key(QStringLiteral("b"));
    QFile file(path(QStringLiteral("release.tar.gz")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100000, 'q') + "the release");
  }

  QString path(const QString& name) const { return dir_.filePath(name); }

  // -G makes a key pair and -W leaves the secret key without a password, so signing below needs no
  // input. waitForFinished fails if minisign is missing or takes longer than its default wait.
  void make_key(const QString& name) {
    QProcess run;
    run.start(QStringLiteral("minisign"),
              {QStringLiteral("-G"), QStringLiteral("-W"), QStringLiteral("-p"),
               path(name + QStringLiteral(".pub")), QStringLiteral("-s"),
               path(name + QStringLiteral(".key"))});
    ASSERT_TRUE(run.waitForFinished()) << "minisign is needed for these tests";
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().constData();
  }

  // Base64 of the signature file, as the manifest carries it.
  QString sign(const QString& key, bool legacy = false) {
    // Legacy signatures go to their own file, so both kinds can exist side by side.
    const auto out =
        path(key + (legacy ? QStringLiteral(".legacy") : QString()) + QStringLiteral(".minisig"));
    // The trusted comment is fixed to Quillmoor 1.3.0, and the comment check below rewrites it.
    QStringList args{QStringLiteral("-S"),
                     QStringLiteral("-s"),
                     path(key + QStringLiteral(".key")),
                     QStringLiteral("-m"),
                     path(QStringLiteral("release.tar.gz")),
                     QStringLiteral("-x"),
                     out,
                     QStringLiteral("-t"),
                     QStringLiteral("Quillmoor 1.3.0")};
    // -l makes the legacy, not prehashed, form of signature.
    if (legacy) args.prepend(QStringLiteral("-l"));
    QProcess run;
    run.start(QStringLiteral("minisign"), args);
    EXPECT_TRUE(run.waitForFinished());
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().constData();
    return QString::fromLatin1(read(out).toBase64());
  }

  QString public_key(const QString& key) const {
    return QString::fromLatin1(read(path(key + QStringLiteral(".pub"))).toBase64());
  }

  static QByteArray read(const QString& file_path) {
    QFile file(file_path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QByteArray release() const { return read(path(QStringLiteral("release.tar.gz"))); }

  QTemporaryDir dir_;
};

// Rewrites one line of a Base64 signature file.
QString with_line(const QString& signature, int index, const QByteArray& line) {
  // In a signature file as these tests use it, index 1 holds the signature and index 2 the trusted
  // comment.
  auto lines = QByteArray::fromBase64(signature.toLatin1()).split('\n');
  lines[index] = line;
  return QString::fromLatin1(lines.join('\n').toBase64());
}

TEST_F(MinisignTest, AcceptsOnlyTheReleaseAsSignedWithTheConfiguredKey) {
  const auto key = public_key(QStringLiteral("a"));
  // Pins the Base64 length of a public key file, so a change in minisign's key format shows up
  // here.
  EXPECT_EQ(public_key(QStringLiteral("a")).size(), 152);
  // Both the default and the legacy form signed with key a pass.
  EXPECT_EQ(verify_minisign(release(), sign(QStringLiteral("a")), key), std::nullopt);
  EXPECT_EQ(verify_minisign(release(), sign(QStringLiteral("a"), true), key), std::nullopt);

  const auto good = sign(QStringLiteral("a"));
  auto tampered = release();
  // Changing one byte of the content must break the signature.
  tampered[5] = 'x';
  EXPECT_EQ(verify_minisign(tampered, good, key),
            QStringLiteral("the update's signature does not match"));
  EXPECT_EQ(verify_minisign(release(), sign(QStringLiteral("b")), key),
            QStringLiteral("the update was signed with another key"));

  // Key b's signature carrying key a's id: the id passes, the signature not.
  const auto key_a = QByteArray::fromBase64(QByteArray::fromBase64(key.toLatin1()).split('\n')[1]);
  auto b_line = QByteArray::fromBase64(
      QByteArray::fromBase64(sign(QStringLiteral("b")).toLatin1()).split('\n')[1]);
  b_line.replace(2, 8, key_a.mid(2, 8));
  EXPECT_EQ(
      verify_minisign(release(), with_line(sign(QStringLiteral("b")), 1, b_line.toBase64()), key),
      QStringLiteral("the update's signature does not match"));

  // Changing only the trusted comment, which minisign also signs, must fail on the comment.
  EXPECT_EQ(verify_minisign(release(), with_line(good, 2, "trusted comment: Quillmoor 9.9.9"), key),
            QStringLiteral("the update's trusted comment does not match"));
  // This is valid Base64 that does not form a signature file.
  EXPECT_EQ(verify_minisign(release(), QStringLiteral("bm90IGEgc2lnbmF0dXJl"), key),
            QStringLiteral("the update signature is malformed"));
  EXPECT_EQ(verify_minisign(release(), good, QStringLiteral("%%%")),
            QStringLiteral("the update public key is not Base64"));
}

}  // namespace
}  // namespace qm::shell
