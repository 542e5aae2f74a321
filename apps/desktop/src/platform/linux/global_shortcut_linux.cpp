/*
 * Registers Ctrl+Shift+Space as a system-wide shortcut under X11 by grabbing the Space key on the
 * root window, then catches the presses in a native event filter. The X server matches a grab only
 * on the exact modifier state. For that reason the key is grabbed once for each mix of Caps Lock
 * and Num Lock with Ctrl+Shift, and the filter masks both locks away before comparing.
 * Registration returns a message when there is no X11 display, no Space key, or a refused grab,
 * and in that last case it first undoes the grabs it made. On success it returns nothing, and a
 * RootKeyGrab parented to the context holds the grabs and releases them when the context is
 * destroyed.
 */
#include <QtGui/qguiapplication_platform.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QObject>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/platform.hpp"

// After Qt: Xlib's macros (None, Bool, KeyPress) would break Qt's headers.
// clang-format off
#include <xcb/xcb.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

namespace qm::shell::platform {

namespace {

constexpr uint16_t kWanted = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;

// The modifier bit Num Lock sets on this display (Mod2 on most), 0 if none.
uint16_t num_lock_mask(Display* display) {
  const KeyCode num_lock = XKeysymToKeycode(display, XK_Num_Lock);
  if (num_lock == 0) return 0;
  XModifierKeymap* map = XGetModifierMapping(display);
  if (!map) return 0;
  uint16_t mask = 0;
  // The scan stops at the first row holding the key.
  for (int modifier = 0; modifier < 8 && mask == 0; ++modifier) {
    for (int i = 0; i < map->max_keypermod; ++i) {
      if (map->modifiermap[modifier * map->max_keypermod + i] == num_lock) {
        mask = static_cast<uint16_t>(1u << modifier);
        break;
      }
    }
  }
  XFreeModifiermap(map);
  return mask;
}

// Holds the key grab on the root window and picks the key presses out of the
// event stream before Qt sees them.
class RootKeyGrab : public QObject, public QAbstractNativeEventFilter {
 public:
  RootKeyGrab(xcb_connection_t* connection, xcb_window_t root, xcb_keycode_t key,
              std::vector<uint16_t> variants, uint16_t ignored, std::function<void()> pressed,
              QObject& context)
      : QObject(&context),
        connection_(connection),
        root_(root),
        key_(key),
        variants_(std::move(variants)),
        ignored_(ignored),
        pressed_(std::move(pressed)) {
    // Installed here and removed in the destructor, so the filter runs exactly while the grabs are
    // held.
    QCoreApplication::instance()->installNativeEventFilter(this);
  }

  ~RootKeyGrab() override {
    if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    // Releases only the combinations that were granted.
    for (const auto modifiers : variants_) xcb_ungrab_key(connection_, key_, root_, modifiers);
    xcb_flush(connection_);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Masking with 0x7f clears the flag that marks events sent by another client, so such presses
    // match too.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    // Only presses of this key that are delivered to the root window match.
    if (key->detail != key_ || key->event != root_) return false;
    // Only the eight modifier bits count, less the two lock keys; button
    // bits and any other modifier make it another combination.
    const uint16_t modifiers = key->state & 0xff & ~ignored_;
    // Example: Ctrl+Shift with Num Lock on Mod2 gives state 0x15; removing the locks 0x12 leaves
    // 0x05, which equals kWanted.
    if (modifiers != kWanted) return false;
    pressed_();
    // Returning true keeps the press away from Qt.
    return true;
  }

 private:
  xcb_connection_t* connection_;
  xcb_window_t root_;
  xcb_keycode_t key_;
  std::vector<uint16_t> variants_;
  uint16_t ignored_;
  std::function<void()> pressed_;
};

}  // namespace

std::optional<QString> register_quick_capture_shortcut(QObject& context,
                                                       std::function<void()> pressed) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->display() || !x11->connection()) {
    return QStringLiteral("a system-wide shortcut needs an X11 display");
  }
  Display* display = x11->display();
  xcb_connection_t* connection = x11->connection();
  // Zero means no key in the current keymap produces Space.
  const auto key = static_cast<xcb_keycode_t>(XKeysymToKeycode(display, XK_space));
  if (key == 0) return QStringLiteral("this keyboard has no Space key");
  // The root window of the display's first screen.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

  const uint16_t num_lock = num_lock_mask(display);
  const uint16_t ignored = XCB_MOD_MASK_LOCK | num_lock;
  // With Num Lock on Mod2 there are four combinations: 0x05, 0x07, 0x15 and 0x17. Without Num Lock
  // there are only the first two.
  std::vector<uint16_t> variants{kWanted, kWanted | XCB_MOD_MASK_LOCK};
  if (num_lock != 0) {
    variants.push_back(kWanted | num_lock);
    variants.push_back(kWanted | num_lock | XCB_MOD_MASK_LOCK);
  }
  std::vector<uint16_t> granted;
  for (const auto modifiers : variants) {
    // The checked request and xcb_request_check wait for the server's answer, so a refusal is
    // known for each combination in turn.
    const auto cookie = xcb_grab_key_checked(connection, 1, root, modifiers, key,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(connection, cookie), &std::free);
    if (error) {
      // Undoing the earlier grabs means a failed registration leaves none behind.
      for (const auto done : granted) xcb_ungrab_key(connection, key, root, done);
      xcb_flush(connection);
      // XCB_ACCESS means another client already holds this combination.
      return error->error_code == XCB_ACCESS
                 ? QStringLiteral("Ctrl+Shift+Space is already taken by another program")
                 : QStringLiteral("the X server refused Ctrl+Shift+Space (error %1)")
                       .arg(error->error_code);
    }
    granted.push_back(modifiers);
  }
  // Parented to the context: the grab ends with it.
  new RootKeyGrab(connection, root, key, std::move(granted), ignored, std::move(pressed), context);
  return std::nullopt;
}

}  // namespace qm::shell::platform
