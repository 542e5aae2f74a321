/*
 * Dispatches the page API's window operations through one static table keyed by operation name.
 * run_window_operation looks up the name and resolves the target label, which is the caller's own
 * unless "label" is given. It checks that label against the row's Target, and only then hands a
 * WindowCall to the row's function. That function reads numbers and flags from the JSON arguments
 * and acts on the ShellWindow or ShellApp. Each row answers with a CommandOutcome: resolved with
 * an optional JSON value, or rejected with a message.
 */
#include "app/window_operations.hpp"

#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <map>
#include <optional>

#include "app/shell_app.hpp"
#include "app/shell_window.hpp"

namespace qm::shell {

namespace {

// One call of an operation: its target and its arguments.
struct WindowCall {
  // WindowCall holds only references to values owned by run_window_operation, so it must not
  // outlive one call.
  ShellApp& app;
  const QString& label;
  ShellWindow* window;  // the open target; null for operations that need none
  const QJsonObject& args;

  // Gives 0 when the key is missing or not a number, so checks such as the one in set_size reject
  // absent sizes.
  int number(const char* key) const { return args.value(QLatin1String(key)).toInt(); }
};

enum class Target {
  none,    // answers without a window
  label,   // needs a label a window may have, open or not
  window,  // needs the labelled window open
};

struct WindowOperation {
  Target target;
  CommandOutcome (*run)(WindowCall&);
};

CommandOutcome done() {
  return CommandOutcome::resolved();
}

// Maps a compass direction, matched case-sensitively, to the edges a system resize drags. For
// example, "NorthEast" gives TopEdge | RightEdge, and any other text gives nullopt.
std::optional<Qt::Edges> resize_edges(const QString& direction) {
  static const std::map<QString, Qt::Edges> edges{
      {QStringLiteral("East"), Qt::RightEdge},
      {QStringLiteral("West"), Qt::LeftEdge},
      {QStringLiteral("North"), Qt::TopEdge},
      {QStringLiteral("South"), Qt::BottomEdge},
      {QStringLiteral("NorthEast"), Qt::TopEdge | Qt::RightEdge},
      {QStringLiteral("NorthWest"), Qt::TopEdge | Qt::LeftEdge},
      {QStringLiteral("SouthEast"), Qt::BottomEdge | Qt::RightEdge},
      {QStringLiteral("SouthWest"), Qt::BottomEdge | Qt::LeftEdge},
  };
  const auto it = edges.find(direction);
  if (it == edges.end()) return std::nullopt;
  return it->second;
}

// The defaults here differ from WindowOptions: a floating window is 320×420, undecorated, kept on
// top and not maximizable unless the arguments say otherwise. Keys not read here keep the
// WindowOptions defaults.
WindowOptions floating_options(const QJsonObject& o) {
  WindowOptions options;
  options.title = o.value(QStringLiteral("title")).toString(QStringLiteral("Quillmoor"));
  options.size = QSize(o.value(QStringLiteral("width")).toInt(320),
                       o.value(QStringLiteral("height")).toInt(420));
  options.minimum_size = QSize(o.value(QStringLiteral("minWidth")).toInt(120),
                               o.value(QStringLiteral("minHeight")).toInt(120));
  // A position needs both coordinates; with only x or only y the window stays centred.
  if (o.contains(QStringLiteral("x")) && o.contains(QStringLiteral("y"))) {
    options.position =
        QPoint(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt());
  }
  options.decorated = o.value(QStringLiteral("decorations")).toBool(false);
  options.always_on_top = o.value(QStringLiteral("alwaysOnTop")).toBool(true);
  options.resizable = o.value(QStringLiteral("resizable")).toBool(true);
  options.maximizable = o.value(QStringLiteral("maximizable")).toBool(false);
  options.transparent = o.value(QStringLiteral("transparent")).toBool(false);
  options.focus = o.value(QStringLiteral("focus")).toBool(true);
  options.skip_taskbar = o.value(QStringLiteral("skipTaskbar")).toBool(false);
  return options;
}

CommandOutcome monitors(WindowCall&) {
  QJsonArray list;
  // Each listed screen is compared by pointer with this one to set its primary flag.
  const auto* primary = QGuiApplication::primaryScreen();
  for (const auto* screen : QGuiApplication::screens()) {
    const auto g = screen->geometry();
    // The work area leaves out the panels and task bars.
    const auto work = screen->availableGeometry();
    list.append(QJsonObject{
        {QStringLiteral("name"), screen->name()},
        {QStringLiteral("x"), g.x()},
        {QStringLiteral("y"), g.y()},
        {QStringLiteral("width"), g.width()},
        {QStringLiteral("height"), g.height()},
        {QStringLiteral("scaleFactor"), screen->devicePixelRatio()},
        {QStringLiteral("primary"), screen == primary},
        {QStringLiteral("workArea"), QJsonObject{{QStringLiteral("x"), work.x()},
                                                 {QStringLiteral("y"), work.y()},
                                                 {QStringLiteral("width"), work.width()},
                                                 {QStringLiteral("height"), work.height()}}}});
  }
  return CommandOutcome::resolved(list);
}

CommandOutcome create(WindowCall& call) {
  // The main window cannot be made here, and labels must be unused, so create never replaces an
  // open window.
  if (call.label == QLatin1String("main")) {
    return CommandOutcome::rejected(QStringLiteral("the main window is made by the shell"));
  }
  if (call.app.window(call.label)) {
    return CommandOutcome::rejected(
        QStringLiteral("a window labelled %1 already exists").arg(call.label));
  }
  const auto options = floating_options(call.args);
  auto& created = call.app.create_window(call.label, options);
  created.load(app_url(QStringLiteral("/index.html")));
  // Without "visible": true, the window is made and loaded but stays hidden until a later show or
  // focus.
  if (call.args.value(QStringLiteral("visible")).toBool(false)) {
    if (options.focus) {
      created.bring_to_front();
    } else {
      // WA_ShowWithoutActivating leaves the focus where it is when focus is false.
      created.setAttribute(Qt::WA_ShowWithoutActivating);
      created.show();
    }
  }
  return done();
}

CommandOutcome destroy(WindowCall& call) {
  if (call.label == QLatin1String("main")) {
    return CommandOutcome::rejected(QStringLiteral("the main window cannot be destroyed"));
  }
  // The window target requires the window to be open, so destroying a closed label is refused
  // before this runs.
  call.app.remove_window(call.label);
  return done();
}

CommandOutcome close(WindowCall& call) {
  // Through the window's own close rules, after this call has answered.
  auto* w = call.window;
  // Because w is the timer's context object, Qt drops the call if the window is deleted before the
  // event loop runs it.
  QTimer::singleShot(0, w, [w] { w->close(); });
  return done();
}

CommandOutcome set_size(WindowCall& call) {
  // Missing keys read as 0, so both must be given and positive; for example, width 800 without a
  // height is refused.
  if (call.number("width") <= 0 || call.number("height") <= 0) {
    return CommandOutcome::rejected(QStringLiteral("a size needs a positive width and height"));
  }
  call.window->resize(call.number("width"), call.number("height"));
  return done();
}

CommandOutcome set_always_on_top(WindowCall& call) {
  auto& w = *call.window;
  // Read before the flag changes, since afterwards the window is already hidden.
  const bool visible = w.isVisible();
  w.setWindowFlag(Qt::WindowStaysOnTopHint, call.args.value(QStringLiteral("value")).toBool());
  if (visible) w.show();  // changing a flag hides the window
  return done();
}

CommandOutcome start_dragging(WindowCall& call) {
  auto* handle = call.window->windowHandle();
  // windowHandle is null until the native window exists, and startSystemMove returns false where
  // the platform cannot start a move.
  if (!handle || !handle->startSystemMove()) {
    return CommandOutcome::rejected(QStringLiteral("the window cannot be dragged now"));
  }
  return done();
}

CommandOutcome start_resize_dragging(WindowCall& call) {
  const auto edges = resize_edges(call.args.value(QStringLiteral("direction")).toString());
  if (!edges) return CommandOutcome::rejected(QStringLiteral("unknown resize direction"));
  auto* handle = call.window->windowHandle();
  if (!handle || !handle->startSystemResize(*edges)) {
    return CommandOutcome::rejected(QStringLiteral("the window cannot be resized now"));
  }
  return done();
}

const std::map<QString, WindowOperation>& window_operations() {
  using enum Target;
  // Built once on first use and never changed. Target none skips all label checks, label checks
  // the label only, and window also needs the window open.
  static const std::map<QString, WindowOperation> table{
      {QStringLiteral("monitors"), {none, monitors}},
      {QStringLiteral("exists"),
       {label,
        [](WindowCall& c) { return CommandOutcome::resolved(c.app.window(c.label) != nullptr); }}},
      {QStringLiteral("create"), {label, create}},
      {QStringLiteral("destroy"), {window, destroy}},
      {QStringLiteral("close"), {window, close}},
      {QStringLiteral("show"),
       {window,
        [](WindowCall& c) {
          c.window->show();
          return done();
        }}},
      {QStringLiteral("hide"),
       {window,
        [](WindowCall& c) {
          c.window->hide();
          return done();
        }}},
      {QStringLiteral("focus"),
       {window,
        [](WindowCall& c) {
          c.window->bring_to_front();
          return done();
        }}},
      {QStringLiteral("minimize"),
       {window,
        [](WindowCall& c) {
          c.window->showMinimized();
          return done();
        }}},
      {QStringLiteral("unmaximize"),
       {window,
        [](WindowCall& c) {
          // Only a maximised window is restored; any other state is left as it is.
          if (c.window->isMaximized()) c.window->showNormal();
          return done();
        }}},
      {QStringLiteral("setSize"), {window, set_size}},
      {QStringLiteral("setMinSize"),
       {window,
        [](WindowCall& c) {
          // Negative minimums are clamped to 0, and missing keys also give 0.
          c.window->setMinimumSize(std::max(0, c.number("width")), std::max(0, c.number("height")));
          return done();
        }}},
      {QStringLiteral("setPosition"),
       {window,
        [](WindowCall& c) {
          c.window->move(c.number("x"), c.number("y"));
          return done();
        }}},
      {QStringLiteral("setAlwaysOnTop"), {window, set_always_on_top}},
      {QStringLiteral("setTitle"),
       {window,
        [](WindowCall& c) {
          // A missing title sets an empty one.
          c.window->setWindowTitle(c.args.value(QStringLiteral("title")).toString());
          return done();
        }}},
      {QStringLiteral("startDragging"), {window, start_dragging}},
      {QStringLiteral("startResizeDragging"), {window, start_resize_dragging}},
      // See-through effects are drawn by the page where the system offers none.
      {QStringLiteral("setEffects"), {window, [](WindowCall&) { return done(); }}},
      {QStringLiteral("innerSize"),
       {window,
        [](WindowCall& c) {
          // The width and height of the widget, without the system frame.
          return CommandOutcome::resolved(
              QJsonObject{{QStringLiteral("width"), c.window->width()},
                          {QStringLiteral("height"), c.window->height()}});
        }}},
      {QStringLiteral("outerPosition"),
       {window,
        [](WindowCall& c) {
          // For a top-level widget, x and y give the frame's top-left corner on the desktop.
          return CommandOutcome::resolved(QJsonObject{{QStringLiteral("x"), c.window->x()},
                                                      {QStringLiteral("y"), c.window->y()}});
        }}},
      {QStringLiteral("isVisible"),
       {window, [](WindowCall& c) { return CommandOutcome::resolved(c.window->isVisible()); }}},
      {QStringLiteral("isAlwaysOnTop"),
       {window,
        [](WindowCall& c) {
          // Reports the flag as set on the widget, which set_always_on_top keeps in step.
          return CommandOutcome::resolved(
              c.window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        }}},
  };
  return table;
}

}  // namespace

CommandOutcome run_window_operation(ShellApp& app, const QString& caller, const QString& operation,
                                    const QJsonObject& arguments) {
  const auto& table = window_operations();
  const auto found = table.find(operation);
  // An unknown operation is judged like one on a window, so that a bad label
  // or a closed window is named first.
  const auto target = found == table.end() ? Target::window : found->second.target;
  // The label defaults to the caller's own, so a page acts on its own window unless it names
  // another.
  const auto label = arguments.value(QStringLiteral("label")).toString(caller);
  ShellWindow* window = nullptr;
  if (target != Target::none) {
    // The label is checked even for the label-only rows, create and exists.
    if (!is_window_label(label)) {
      return CommandOutcome::rejected(QStringLiteral("no window may be labelled %1").arg(label));
    }
    if (target == Target::window) {
      window = app.window(label);
      if (!window)
        return CommandOutcome::rejected(QStringLiteral("window %1 not found").arg(label));
    }
  }
  // Example: operation "nope" with label "ghost" is judged as a window target. The answer is
  // "window ghost not found" when no such window is open, and "unknown window operation nope" only
  // when one is.
  if (found == table.end()) {
    return CommandOutcome::rejected(QStringLiteral("unknown window operation %1").arg(operation));
  }
  // window is null only for Target none or label rows, and their functions never dereference it.
  WindowCall call{app, label, window, arguments};
  return found->second.run(call);
}

}  // namespace qm::shell
