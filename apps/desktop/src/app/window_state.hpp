#pragma once

#include <QHash>
#include <QRect>
#include <QString>
#include <optional>

class QWidget;

namespace qm::shell {

// The persisted look of one window. Visibility is deliberately not part of
// it: whether a window shows at start stays the program's decision.
struct WindowGeometry {
  QRect frame;  // position of the window and size of its content, un-maximised
  bool maximized = false;
  bool decorated = true;
  bool fullscreen = false;

  friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

// The geometry of every window by label, kept in one JSON file. Labels not
// open right now keep their last saved entry.
class WindowStateStore {
 public:
  explicit WindowStateStore(QString file_path);

  // Reads the file; a missing or unreadable file leaves the store empty.
  void load();
  // Writes every entry; returns an error text when the file cannot be written.
  std::optional<QString> save() const;

  std::optional<WindowGeometry> get(const QString& label) const;
  void put(const QString& label, const WindowGeometry& geometry);

  const QString& path() const { return path_; }

 private:
  QString path_;
  QHash<QString, WindowGeometry> windows_;
};

// Reads a live window's geometry, and applies a saved one to a window that is
// about to show. A saved position no screen shows any more is dropped, so a
// window never opens out of reach.
WindowGeometry capture_geometry(const QWidget& window);
void apply_geometry(QWidget& window, const WindowGeometry& geometry);

}  // namespace qm::shell
