#include "app/shell_window.hpp"

#include <QChildEvent>
#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/rendering.hpp"
#include "app/shell_app.hpp"
#include "bridge/page_host.hpp"
#include "files/printing.hpp"
#include "navigation/navigation_guard.hpp"
#include "pagescript/page_scripts.hpp"

namespace qm::shell {

ShellWindow::ShellWindow(QString label, const WindowOptions& options, QWebEngineProfile& profile,
                         ShellApp& app)
    : label_(std::move(label)), app_(app), view_(new QWebEngineView(this)) {
  setObjectName(label_);
  setAttribute(Qt::WA_DeleteOnClose, false);
  Qt::WindowFlags flags = Qt::Window;
  if (!options.decorated) flags |= Qt::FramelessWindowHint;
  if (options.always_on_top) flags |= Qt::WindowStaysOnTopHint;
  if (options.skip_taskbar) flags |= Qt::Tool;
  if (!options.maximizable && options.decorated) {
    // A title bar without the maximise button; a frameless window keeps no title bar at all.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
             Qt::WindowMinimizeButtonHint;
  }
  setWindowFlags(flags);
  setWindowTitle(options.title);
  resize(options.size);
  setMinimumSize(options.minimum_size);
  if (!options.resizable) setFixedSize(options.size);
  if (options.position) {
    move(*options.position);
  } else if (auto* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }

  auto* layout = new QVBoxLayout(this);  // owned by this window
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  // The page is parented to the view, so it goes with it. It keeps every
  // navigation inside the app and sends foreign addresses to the system.
  auto* page = new GuardedPage(&profile, view_);
  if (options.transparent) {
    setAttribute(Qt::WA_TranslucentBackground);
    page->setBackgroundColor(Qt::transparent);
  }
  view_->setPage(page);
  // Files dropped on a window must never reach the page: the view and every
  // widget the engine puts inside it refuse drags.
  view_->setAcceptDrops(false);
  view_->installEventFilter(this);
  for (auto* child : view_->findChildren<QWidget*>()) {
    child->setAcceptDrops(false);
    child->installEventFilter(this);
  }
  view_->setContextMenuPolicy(Qt::NoContextMenu);

  host_ = std::make_unique<PageHost>(label_, *page, app_);
  channel_ = std::make_unique<QWebChannel>();
  channel_->registerObject(QStringLiteral("quill"), host_.get());
  page->setWebChannel(channel_.get());
  install_page_scripts(*page, label_, pages_drawn_in_software());
  connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    switch (info.status()) {
      case QWebEngineLoadingInfo::LoadStartedStatus:
        host_->detach();
        break;
      case QWebEngineLoadingInfo::LoadStoppedStatus:
        // Stopped before it replaced the document (the guard cancelled it):
        // the page that was there still listens.
        host_->resume();
        break;
      default:
        break;
    }
  });
  connect(page, &QWebEnginePage::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status) {
            host_->document_gone();
            if (status == QWebEnginePage::NormalTerminationStatus) return;
            // A crashed or killed renderer leaves a blank window: load the page anew.
            qWarning() << "window" << label_ << ": the page's renderer ended; reloading";
            QTimer::singleShot(200, this, [this] {
              if (auto* p = this->page()) p->triggerAction(QWebEnginePage::Reload);
            });
          });
  handle_print_requests(*view_, *this, [this](const QJsonObject& details) {
    host_->deliver(QStringLiteral("quill://print"), details, {});
  });
}

ShellWindow::~ShellWindow() {
  // The page refers to the channel; let it go first.
  if (auto* p = page()) p->setWebChannel(nullptr);
}

QWebEnginePage* ShellWindow::page() const {
  return view_->page();
}

void ShellWindow::load(const QUrl& url) {
  view_->load(url);
}

void ShellWindow::bring_to_front() {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void ShellWindow::closeEvent(QCloseEvent* event) {
  app_.on_close_requested(*this, *event);
}

bool ShellWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
      if (auto* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) {
        static_cast<QWidget*>(child)->setAcceptDrops(false);
        child->installEventFilter(this);
      }
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      event->ignore();
      return true;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void ShellWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) app_.save_window_states();
}

}  // namespace qm::shell
