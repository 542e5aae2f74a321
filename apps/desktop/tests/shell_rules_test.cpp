/*
 * Tests the shell's small rule functions one at a time: the install identifier file and the device
 * name built from it, and the autostart flag. They also cover the close choice mapping, window
 * geometry saved to and loaded from a JSON file, argument checks for bridge commands, which
 * addresses may be opened outside the app, and which renderer names count as software. Most tests
 * set accepted and refused inputs side by side, so a change to a rule shows up in both directions.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

#include "app/close_choice.hpp"
#include "app/rendering.hpp"
#include "app/startup_args.hpp"
#include "app/window_state.hpp"
#include "bridge/command_bridge.hpp"
#include "bridge/install_id.hpp"
#include "bridge/page_host.hpp"

namespace qm::shell {
namespace {

QString read_text(const QString& path) {
  QFile file(path);
  // A missing or unreadable file reads as an empty string.
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void write_text(const QString& path, const QByteArray& text) {
  QFile file(path);
  // An ASSERT in a helper returning void only leaves the helper; the calling test goes on after a
  // failed open.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

TEST(InstallId, IsKeptWhenValidAndReplacedOtherwise) {
  QTemporaryDir dir;
  // These folders do not exist yet, so read_or_create_install_id must create them.
  const auto folder = dir.path() + QStringLiteral("/nested/app");  // made on first use
  const auto path = folder + QStringLiteral("/install-id");

  const auto first = read_or_create_install_id(folder);
  EXPECT_TRUE(is_valid_install_id(first)) << first.toStdString();
  EXPECT_EQ(read_text(path), first) << "written without a line end";
  EXPECT_EQ(read_or_create_install_id(folder), first) << "stable across calls";
  // The device name is a fixed prefix, a middle dot and the identifier.
  EXPECT_EQ(device_name_for(first), QStringLiteral("Quillmoor desktop \u00b7 ") + first);

  QFile::remove(path);
  const auto second = read_or_create_install_id(folder);
  EXPECT_NE(second, first);
  EXPECT_EQ(read_text(path), second) << "recreated";

  // A trailing line end is accepted as it stands and the file is left alone.
  write_text(path, "0123456789ab\n");
  EXPECT_EQ(read_or_create_install_id(folder), QStringLiteral("0123456789ab"));
  EXPECT_EQ(read_text(path), QStringLiteral("0123456789ab\n"));

  // The accepted form is exactly twelve lowercase hexadecimal digits: uppercase, thirteen or
  // eleven digits, a non-hex letter and an empty file are each replaced, and the new identifier is
  // written back.
  for (const auto* bad : {"0123456789AB", "0123456789abc", "0123456789a", "0123456789ag", ""}) {
    write_text(path, bad);
    const auto replaced = read_or_create_install_id(folder);
    EXPECT_NE(replaced, QString::fromLatin1(bad)) << bad;
    EXPECT_TRUE(is_valid_install_id(replaced)) << bad;
    EXPECT_EQ(read_text(path), replaced) << bad;
  }
}

TEST(InstallId, AnUnwritableFolderStillGivesAnIdentifier) {
  QTemporaryDir dir;
  const auto blocker = dir.path() + QStringLiteral("/file");
  // A plain file where a folder should be makes the identifier's folder impossible to create.
  write_text(blocker, "not a folder");
  const auto a = read_or_create_install_id(blocker + QStringLiteral("/app"));
  const auto b = read_or_create_install_id(blocker + QStringLiteral("/app"));
  EXPECT_TRUE(is_valid_install_id(a));
  EXPECT_NE(a, b) << "nothing was kept, so each call makes a new one";
}

TEST(Autostart, OnlyTheExactArgumentCounts) {
  const struct {
    QStringList arguments;
    bool autostart;
  } cases[] = {
      {{"quillmoor"}, false},
      {{"quillmoor", "--autostart"}, true},
      {{"quillmoor", "quillmoor://open/todo", "--autostart"}, true},
      {{"quillmoor", "--autostart=1"}, false},
      {{"quillmoor", "--autostart "}, false},
      {{"quillmoor", "--AUTOSTART"}, false},
      {{"quillmoor", "-autostart"}, false},
  };
  // The flag counts anywhere after the program name, but only as exactly "--autostart": a value, a
  // trailing space, other case or a single dash do not.
  for (const auto& c : cases) {
    EXPECT_EQ(started_by_autostart(c.arguments), c.autostart)
        << c.arguments.join(' ').toStdString();
  }
}

TEST(CloseChoice, StartsUnsetAndFollowsEveryChoice) {
  CloseChoice choice;
  // Unset maps to ask, true to hide and false to quit, and each later set replaces the earlier
  // choice.
  EXPECT_EQ(close_action_for(choice.get()), CloseAction::ask);
  choice.set(true);
  EXPECT_EQ(close_action_for(choice.get()), CloseAction::hide);
  choice.set(false);
  EXPECT_EQ(close_action_for(choice.get()), CloseAction::quit);
  choice.set(true);
  EXPECT_EQ(close_action_for(choice.get()), CloseAction::hide);
}

TEST(WindowState, EveryLabelSurvivesARoundTripThroughTheFile) {
  QTemporaryDir dir;
  const auto path = dir.path() + QStringLiteral("/config/.window-state.json");
  WindowStateStore store(path);
  store.load();  // no file yet
  EXPECT_FALSE(store.get(QStringLiteral("main")));
  const WindowGeometry main{QRect(40, 30, 1280, 832), true, true, false};
  // Negative coordinates must survive the file as well.
  const WindowGeometry timer{QRect(-1500, 200, 260, 330), false, false, false};
  const WindowGeometry wins{QRect(900, 100, 380, 620), false, false, true};
  store.put(QStringLiteral("main"), main);
  store.put(QStringLiteral("float-timer"), timer);
  store.put(QStringLiteral("float-wins"), wins);
  // save reports success with a value that tests false.
  ASSERT_FALSE(store.save());

  WindowStateStore again(path);
  again.load();
  EXPECT_EQ(again.get(QStringLiteral("main")), main);
  EXPECT_EQ(again.get(QStringLiteral("float-timer")), timer);
  EXPECT_EQ(again.get(QStringLiteral("float-wins")), wins);
  EXPECT_FALSE(again.get(QStringLiteral("float-notes")));
  // Visibility is not written to the file at all.
  EXPECT_FALSE(read_text(path).contains(QStringLiteral("visible")));

  write_text(path, "{ not json");
  // Loading a damaged file leaves the store empty, dropping the entries the earlier load brought
  // in.
  again.load();
  EXPECT_FALSE(again.get(QStringLiteral("main"))) << "a damaged file is ignored";
}

TEST(CommandCalls, UnknownCommandsAndBadArgumentsAreRefusedBeforeRunning) {
  const struct {
    const char* command;
    QJsonValue arguments;
    bool allowed;
  } cases[] = {
      {"auth_token_read", QJsonObject{}, true},
      {"auth_token_read", QJsonValue::Null, true},
      {"auth_token_write", QJsonObject{{"token", "t"}}, true},
      {"auth_token_write", QJsonObject{{"token", ""}}, true},
      {"auth_token_write", QJsonObject{}, false},
      {"auth_token_write", QJsonObject{{"token", 5}}, false},
      {"auth_token_write", QJsonValue("t"), false},
      {"tray_labels", QJsonObject{{"open", "Öffnen"}, {"quit", "Beenden"}}, true},
      {"tray_labels", QJsonObject{{"open", "Open"}}, false},
      {"close_choice", QJsonObject{{"tray", true}, {"now", false}}, true},
      {"close_choice", QJsonObject{{"tray", "true"}, {"now", false}}, false},
      {"close_choice", QJsonObject{{"tray", true}}, false},
      {"device_name", QJsonObject{}, true},
      {"update_check", QJsonObject{}, true},
      {"open_everything", QJsonObject{}, false},
      {"", QJsonObject{}, false},
  };
  for (const auto& c : cases) {
    // check_command_call gives a value that tests false when the call is allowed, hence the
    // negation. Null arguments pass where none are needed, and an empty token is accepted but a
    // missing or numeric one is not. Arguments must be an object, tray_labels needs both labels,
    // and unknown or empty names are refused.
    EXPECT_EQ(!check_command_call(QString::fromUtf8(c.command), c.arguments), c.allowed)
        << c.command;
  }
}

TEST(Opener, OpensOnlyWebMailAndTelephoneAddresses) {
  // Scheme matching ignores case, as the uppercase HTTPS shows.
  for (const auto* url : {"https://example.org/a?b", "http://example.org", "mailto:a@example.org",
                          "tel:+491234", "HTTPS://example.org"}) {
    EXPECT_TRUE(may_open_externally(QString::fromLatin1(url))) << url;
  }
  // Local files, scripts, the app's own schemes, other protocols, an address without a host and
  // text that is no address are all refused.
  for (const auto* url : {"file:///etc/passwd", "javascript:alert(1)", "app://quillmoor/",
                          "quillmoor://open", "ftp://example.org", "https://", "notaurl"}) {
    EXPECT_FALSE(may_open_externally(QString::fromLatin1(url))) << url;
  }
}

TEST(PageRendering, TellsEmulatedGraphicsFromRealOnes) {
  struct Case {
    const char* renderer;
    bool software;
  };
  // A hardware entry whose text also mentions LLVM is not software, so the check does not rest on
  // that word alone.
  for (const auto& c : std::initializer_list<Case>{
           {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
           {"softpipe", true},
           {"Google SwiftShader", true},
           {"Software Rasterizer", true},
           {"GDI Generic", true},
           {"Microsoft Basic Render Driver", true},
           {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
           {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
           {"NVIDIA GeForce GTX 1650/PCIe/SSE2", false},
       }) {
    EXPECT_EQ(is_software_renderer(QString::fromLatin1(c.renderer)), c.software) << c.renderer;
  }
}

}  // namespace
}  // namespace qm::shell
