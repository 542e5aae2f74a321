/*
 * Starts the real shell on the asset store compiled into the program, shows its window and checks
 * the title and minimum size. It then polls the page with JavaScript until the web app has
 * rendered into #root, first at the start page and again after loading a deep link. main registers
 * the app scheme before it builds the QApplication.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>

#include "app/main_window.hpp"
#include "app/shell_app.hpp"
#include "assets/asset_store.hpp"
#include "assets/embedded_store.hpp"
#include "shell_config.hpp"

namespace {

// Runs `script` in the page until it yields true or the time is up.
bool wait_for_js(QWebEnginePage* page, const QString& script, int timeout_ms) {
  // Each round starts the script, lets events run for 100 ms, then keeps pumping until the result
  // arrives or the time is up. A false result starts another round, so a 30000 ms limit allows at
  // most about 300 tries.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < timeout_ms) {
    bool done = false;
    bool value = false;
    page->runJavaScript(script, [&](const QVariant& v) {
      value = v.toBool();
      done = true;
    });
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    while (!done && clock.elapsed() < timeout_ms) QCoreApplication::processEvents();
    if (value) return true;
  }
  return false;
}

TEST(ShellWindow, LoadsTheBuiltWebAppFromTheAppOrigin) {
  // A temporary folder serves as the shell's storage and is removed when the test ends.
  QTemporaryDir storage;
  const auto store = qm::shell::assets::AssetStore::open(qm::shell::assets::embedded_store_bytes());
  ASSERT_TRUE(store);
  qm::shell::ShellApp shell(*store, storage.path());
  auto& window = shell.main_window();
  window.show();
  EXPECT_EQ(window.windowTitle(), "Quillmoor");
  EXPECT_EQ(window.minimumSize(), QSize(360, 560));
  EXPECT_TRUE(wait_for_js(window.page(),
                          "!!document.getElementById('root') && "
                          "document.getElementById('root').childElementCount > 0",
                          30000));
  EXPECT_EQ(window.page()->url().scheme(), "app");
  // A deep link into the app still loads the app shell.
  window.load(qm::shell::app_url("/tools/todo"));
  EXPECT_TRUE(wait_for_js(window.page(),
                          "location.pathname === '/tools/todo' && "
                          "document.getElementById('root').childElementCount > 0",
                          30000));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing tests at build time needs no display.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  qm::shell::register_app_scheme();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
