#pragma once

// The Win32 side of the platform layer, free of Qt so that it can be compiled
// and checked on its own with a cross compiler.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qm::shell::win32 {

// Keeps a glass window's frame in its active look and asks the desktop window
// manager for round corners and no border colour. Returns false when the
// subclass could not be installed; the corner and border requests are best
// effort (older systems do not know them).
bool install_glass_frame(HWND window);

// The per-user folders: local application data (this device only) and the
// roaming application data that holds settings. Empty when unknown.
std::optional<std::wstring> local_app_data_folder();
std::optional<std::wstring> roaming_app_data_folder();

// The "run at logon" entry of the current user. Errors come back as text.
std::optional<std::wstring> set_run_entry(const std::wstring& name, const std::wstring& command);
std::optional<std::wstring> remove_run_entry(const std::wstring& name);
bool has_run_entry(const std::wstring& name);

// The quick-capture hot key Control + Shift + Space for this thread, without
// auto-repeat; the system posts WM_HOTKEY with `id` to the thread's queue.
std::optional<std::wstring> register_quick_capture_hot_key(int id);
void unregister_quick_capture_hot_key(int id);
bool is_hot_key_message(const MSG& message, int id);

// The command the system runs for addresses of `scheme` (the user's or the
// machine's handler); nullopt when none is set.
std::optional<std::wstring> url_scheme_command(const std::wstring& scheme);

// The current user's handler for addresses of `scheme`: `command` with "%1"
// where the address goes.
std::optional<std::wstring> set_url_scheme_handler(const std::wstring& scheme,
                                                   const std::wstring& command);

// The current user's security identifier in its text form (S-1-5-21-…).
std::optional<std::wstring> current_user_sid();

// True when the process at the other end of the connected named pipe `pipe`
// (its server when `peer_is_server`, else its client) runs as the current
// user. Anything that cannot be checked counts as a stranger.
bool pipe_peer_is_current_user(HANDLE pipe, bool peer_is_server);

// The single-instance channel: the named pipe \\.\pipe\<name>, open to the
// current user alone (its security descriptor grants access to the user's
// SID and nobody else; remote clients are refused).
//
// The running copy's end. start() makes the first instance of the name, so a
// pipe someone else made first is never shared; each message a client of
// this user sends reaches `received` on the server's own thread.
class PipeServer {
 public:
  enum class Start { listening, in_use, failed };
  PipeServer() = default;
  PipeServer(const PipeServer&) = delete;
  PipeServer& operator=(const PipeServer&) = delete;
  ~PipeServer();

  Start start(const std::wstring& name, std::function<void(std::string)> received);

  struct State;  // shared with the serving thread, which may outlive this object

 private:
  std::shared_ptr<State> state_;
};

// A later start's end: hands `message` to the server of `name`.
enum class PipeSend {
  delivered,  // the server took it
  refused,    // a server of this user did not answer in time
  nobody,     // no such pipe
  stranger,   // the pipe belongs to another user: nothing was sent
};
PipeSend send_over_pipe(const std::wstring& name, const std::string& message, DWORD timeout_ms);

// The system's message text for an error code.
std::wstring error_text(DWORD code);

}  // namespace qm::shell::win32
