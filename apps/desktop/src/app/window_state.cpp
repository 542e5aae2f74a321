/*
 * Keeps each window's last frame and state in memory by label, and moves it to and from one JSON
 * object keyed by label. load replaces the memory from the file, put and get work on memory only,
 * and save writes every entry at once. capture_geometry and apply_geometry convert between a live
 * widget and a WindowGeometry.
 */
#include "app/window_state.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QScreen>
#include <QWidget>

namespace qm::shell {

WindowStateStore::WindowStateStore(QString file_path) : path_(std::move(file_path)) {}

void WindowStateStore::load() {
  // Cleared first, so a failed or partial read never mixes with earlier entries; invalid JSON
  // gives an empty object and loads nothing.
  windows_.clear();
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) return;
  const auto root = QJsonDocument::fromJson(file.readAll()).object();
  for (auto it = root.begin(); it != root.end(); ++it) {
    const auto o = it.value().toObject();
    const auto width = o.value(QStringLiteral("width")).toInt();
    const auto height = o.value(QStringLiteral("height")).toInt();
    // Entries without a positive size are skipped, and a missing x or y reads as 0.
    if (width <= 0 || height <= 0) continue;
    windows_.insert(it.key(),
                    WindowGeometry{QRect(o.value(QStringLiteral("x")).toInt(),
                                         o.value(QStringLiteral("y")).toInt(), width, height),
                                   o.value(QStringLiteral("maximized")).toBool(false),
                                   o.value(QStringLiteral("decorated")).toBool(true),
                                   o.value(QStringLiteral("fullscreen")).toBool(false)});
  }
}

std::optional<QString> WindowStateStore::save() const {
  QJsonObject root;
  for (auto it = windows_.begin(); it != windows_.end(); ++it) {
    const auto& g = it.value();
    root.insert(it.key(), QJsonObject{{QStringLiteral("x"), g.frame.x()},
                                      {QStringLiteral("y"), g.frame.y()},
                                      {QStringLiteral("width"), g.frame.width()},
                                      {QStringLiteral("height"), g.frame.height()},
                                      {QStringLiteral("maximized"), g.maximized},
                                      {QStringLiteral("decorated"), g.decorated},
                                      {QStringLiteral("fullscreen"), g.fullscreen}});
  }
  if (!QDir().mkpath(QFileInfo(path_).absolutePath())) {
    return QStringLiteral("cannot create the folder of ") + path_;
  }
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves the old file whole.
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
  if (!file.commit()) return file.errorString();
  return std::nullopt;
}

std::optional<WindowGeometry> WindowStateStore::get(const QString& label) const {
  const auto it = windows_.find(label);
  if (it == windows_.end()) return std::nullopt;
  return it.value();
}

void WindowStateStore::put(const QString& label, const WindowGeometry& geometry) {
  windows_.insert(label, geometry);
}

WindowGeometry capture_geometry(const QWidget& window) {
  // For a maximised or full-screen window, the normal geometry is kept, so a later restore returns
  // to the un-maximised size.
  const bool special = window.isMaximized() || window.isFullScreen();
  return WindowGeometry{
      special ? window.normalGeometry() : QRect(window.pos(), window.size()), window.isMaximized(),
      !window.windowFlags().testFlag(Qt::FramelessWindowHint), window.isFullScreen()};
}

void apply_geometry(QWidget& window, const WindowGeometry& geometry) {
  window.resize(geometry.frame.size());
  bool on_screen = false;
  for (const auto* screen : QGuiApplication::screens()) {
    // A saved frame counts as reachable if it overlaps the work area of any screen; otherwise only
    // the size is applied and the window keeps its current position.
    if (screen->availableGeometry().intersects(geometry.frame)) on_screen = true;
  }
  if (on_screen) window.move(geometry.frame.topLeft());
  // Equal values mean a mismatch: a frameless window that should be decorated, or the reverse. The
  // flag is touched only then, since changing it hides a visible window.
  if (window.windowFlags().testFlag(Qt::FramelessWindowHint) == geometry.decorated) {
    window.setWindowFlag(Qt::FramelessWindowHint, !geometry.decorated);
  }
  // Only the maximised and full-screen bits are replaced; other state bits, such as minimised,
  // stay.
  auto state = window.windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen);
  if (geometry.maximized) state |= Qt::WindowMaximized;
  if (geometry.fullscreen) state |= Qt::WindowFullScreen;
  window.setWindowState(state);
}

}  // namespace qm::shell
