#pragma once

// What the shell needs from the operating system, one small interface each.
// Linux builds use platform/linux, Windows builds platform/windows.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QByteArray;

class QObject;
class QWidget;

namespace qm::shell::platform {

// The application's folders, each already joined with the application
// identifier: settings such as the window state, and per-device data such as
// the install identifier and the web view's storage. nullopt when the system
// cannot name the folder.
std::optional<QString> config_dir();
std::optional<QString> local_data_dir();

// Where a later start of the program finds the running copy of this user:
// Linux: a socket path in $XDG_RUNTIME_DIR, or in a folder of the user's own
// data closed to everyone else when that is missing or not private; Windows:
// a named pipe whose name holds the user's security identifier. `key` tells
// profiles of one user apart. nullopt when no private place exists.
std::optional<QString> single_instance_address(const QString& key);

// The single-instance channel at `address`, open to this user alone. The
// running copy listens; a later start hands its message over and ends.
// Each end checks the other's user before anything is sent or taken.
class HandoverListener {
 public:
  virtual ~HandoverListener() = default;
};
struct HandoverListening {
  std::unique_ptr<HandoverListener> listener;  // set while listening
  bool address_in_use = false;                 // another listener holds it
};
// While the listener lives, each message a later start hands over reaches
// `received` on the event loop. Messages are bounded in size.
HandoverListening listen_for_handovers(const QString& address,
                                       std::function<void(const QByteArray&)> received);
enum class Handover {
  delivered,  // the running copy took the message
  refused,    // a listener of this user did not take it
  nobody,     // nobody listens
  stranger,   // a listener of another user: told nothing
};
Handover hand_over(const QString& address, const QByteArray& message);
// Frees an address a copy that ended without cleaning up left behind.
void remove_stale_handover_address(const QString& address);

// Which end the peer of a connected local socket is.
enum class PeerEnd { server, client };

// True when the process at the other end of the connected local socket (or
// pipe) `descriptor` runs as the current user. Anything unknown is a stranger.
bool peer_is_current_user(qintptr descriptor, PeerEnd peer);

// The frame of the small glass windows: keeps the active look when the window
// loses focus and asks for round corners without a border colour. Does
// nothing where the system draws no such frame.
void apply_glass_frame(QWidget& window);

// The program the system should start later, at login or for an address: an
// installed release is named through the link that updates switch (see
// install_update), so that the next start runs the newest version; anything
// else is this executable itself.
QString program_for_starts();

// Start with the system: an entry that launches `program` with the single
// argument --autostart. Each returns an error text on failure.
std::optional<QString> enable_autostart(const QString& program);
std::optional<QString> disable_autostart();
bool autostart_enabled();

// The system-wide quick-capture shortcut, exactly Control + Shift + Space:
// `pressed` runs on the event loop each time the combination goes down (Caps
// Lock and Num Lock do not matter; any further modifier does). Returns an error
// text when the system refused it, for example because another program owns
// it; the shortcut is then off. It stays registered while `context` lives.
std::optional<QString> register_quick_capture_shortcut(QObject& context,
                                                       std::function<void()> pressed);

// Makes `program` the system's handler for addresses of `scheme`: the system
// starts it with the full address as its one argument. A handler the person
// chose is kept: the program takes over only when no handler is set or the
// handler already is this program. Returns an error text.
std::optional<QString> register_url_scheme(const QString& program, const QString& scheme);

// Installs a verified release; blocks, so it runs off the event loop. Linux:
// the release archive is unpacked beside the installed versions in the user's
// data folder and the "current" link switched to it in one step; the version
// in use before stays for one rollback, older ones are removed; the answer
// names the program to start once this one has ended. Windows: the MSI
// package starts in passive mode and starts the program itself (no program
// named). An error text when nothing changed.
struct InstalledUpdate {
  std::optional<QString> relaunch;
};
std::variant<InstalledUpdate, QString> install_update(const QByteArray& release,
                                                      const QString& version);

// Asks `quit` (on the event loop) when the system asks the process to end, so
// that it ends the orderly way and keeps its window state.
void quit_on_termination_request(QObject& context, std::function<void()> quit);

}  // namespace qm::shell::platform
