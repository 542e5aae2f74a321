/*
 * Builds the tray icon and its Open/Quit menu. Both menu items and a primary click on the icon are
 * routed to the callbacks passed in, and the item texts can be replaced later for another
 * language. application_icon loads the icon from the embedded resources, registering them on first
 * use.
 */
#include "tray/tray.hpp"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

static void register_tray_resources() {
  Q_INIT_RESOURCE(tray);
}

namespace qm::shell {

QIcon application_icon() {
  // A function-local static runs Q_INIT_RESOURCE once, on the first call, before any resource path
  // is read.
  static const bool registered = (register_tray_resources(), true);
  (void)registered;
  return QIcon(QStringLiteral(":/quillmoor/icon.png"));
}

Tray::Tray(const QIcon& icon, std::function<void()> show_main, std::function<void()> quit,
           QObject* parent)
    : QObject(parent),
      menu_(std::make_unique<QMenu>()),
      icon_(std::make_unique<QSystemTrayIcon>(icon)) {
  icon_->setObjectName(QStringLiteral("quill"));
  icon_->setToolTip(QStringLiteral("Quillmoor"));
  // Actions added to the menu are owned by it, so they live exactly as long as menu_.
  open_ = menu_->addAction(QStringLiteral("Open Quillmoor"));
  open_->setObjectName(QStringLiteral("open"));
  quit_ = menu_->addAction(QStringLiteral("Quit"));
  quit_->setObjectName(QStringLiteral("quit"));
  connect(open_, &QAction::triggered, this, [show_main] { show_main(); });
  connect(quit_, &QAction::triggered, this, [quit] { quit(); });
  // The system opens a tray's context menu on the secondary click only.
  icon_->setContextMenu(menu_.get());
  connect(icon_.get(), &QSystemTrayIcon::activated, this,
          [show_main](QSystemTrayIcon::ActivationReason reason) {
            // Trigger is the primary click, reported once the button is up.
            if (reason == QSystemTrayIcon::Trigger) show_main();
          });
  icon_->show();
}

// Hides the icon before the unique_ptr members destroy it and its menu.
Tray::~Tray() {
  icon_->hide();
}

void Tray::set_labels(const QString& open, const QString& quit) {
  open_->setText(open);
  quit_->setText(quit);
}

QString Tray::open_label() const {
  return open_->text();
}

QString Tray::quit_label() const {
  return quit_->text();
}

}  // namespace qm::shell
