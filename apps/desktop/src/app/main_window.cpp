/*
 * Builds the main window around one web view whose page uses the given profile, at 1280 by 832 and
 * centred on the primary screen; load and page forward to the view.
 */
#include "app/main_window.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace qm::shell {

MainWindow::MainWindow(QWebEngineProfile& profile) : view_(new QWebEngineView(this)) {
  setWindowTitle(QStringLiteral("Quillmoor"));
  setObjectName(QStringLiteral("main"));
  resize(1280, 832);
  setMinimumSize(360, 560);
  // The page is parented to the view, so it is destroyed with it.
  view_->setPage(new QWebEnginePage(&profile, view_));
  view_->setAcceptDrops(false);
  setCentralWidget(view_);
  // With no primary screen, the window keeps its default position.
  if (auto* screen = QGuiApplication::primaryScreen()) {
    const auto area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

MainWindow::~MainWindow() = default;

void MainWindow::load(const QUrl& url) {
  view_->load(url);
}

QWebEnginePage* MainWindow::page() const {
  return view_->page();
}

}  // namespace qm::shell
