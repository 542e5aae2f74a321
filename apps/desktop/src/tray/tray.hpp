#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QIcon;
class QMenu;
class QSystemTrayIcon;

namespace qm::shell {

// The tray icon "quill" with its two-item menu, from set-up to exit. The menu
// opens on the secondary click only; a primary click shows the main window.
class Tray : public QObject {
  Q_OBJECT
 public:
  Tray(const QIcon& icon, std::function<void()> show_main, std::function<void()> quit,
       QObject* parent = nullptr);
  ~Tray() override;

  // The item texts in the app's current language.
  void set_labels(const QString& open, const QString& quit);
  QString open_label() const;
  QString quit_label() const;

 private:
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  QAction* open_ = nullptr;  // owned by the menu
  QAction* quit_ = nullptr;
};

// The program's icon, for its windows and the tray.
QIcon application_icon();

}  // namespace qm::shell
