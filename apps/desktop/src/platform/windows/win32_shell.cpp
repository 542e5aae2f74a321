/*
 * Wraps the Win32 calls the desktop shell needs: known folders, user identity checks, a named-pipe
 * channel for handing a message to a running copy, the glass frame subclass, the Run-key autostart
 * entry, the global hot key and URL scheme registration. The pipe server keeps its data in a State
 * shared through a shared_ptr with a detached thread; the destructor sets a stop flag and connects
 * once to wake that thread. A message travels as a four-byte length followed by its bytes and is
 * answered by one acknowledgement byte. Each end compares the peer process's token SID with its
 * own before data moves, and registry helpers report failures as system text through error_text.
 */
#include "platform/windows/win32_shell.hpp"

#include <commctrl.h>
#include <dwmapi.h>
#include <knownfolders.h>
#include <sddl.h>
#include <shlobj.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace qm::shell::win32 {

namespace {

// Subclass identifier of the glass frame procedure ("QMGL").
constexpr UINT_PTR kGlassSubclassId = 0x514d474c;

// Window manager attributes for the frame; spelled out because older SDK
// headers lack them.
constexpr DWORD kAttributeCornerPreference = 33;
constexpr DWORD kAttributeBorderColour = 34;
constexpr DWORD kCornerRound = 2;
constexpr DWORD kColourNone = 0xFFFFFFFE;

// Opened under HKEY_CURRENT_USER, so the entry starts the program only at this user's login.
constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

LRESULT CALLBACK glass_frame_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR id, DWORD_PTR) {
  if (message == WM_NCACTIVATE) {
    // Always draw the active frame: the glass must not dim when focus leaves.
    return DefSubclassProc(window, message, TRUE, lparam);
  }
  // WM_NCDESTROY is the last message a window receives, so the subclass is removed here and never
  // outlives its window; the message is still forwarded for default handling.
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, glass_frame_procedure, id);
  return DefSubclassProc(window, message, wparam, lparam);
}

std::optional<std::wstring> known_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
  std::optional<std::wstring> folder;
  if (SUCCEEDED(result) && path != nullptr) folder = std::wstring(path);
  // Freed on every path, failure included; CoTaskMemFree accepts a null pointer.
  CoTaskMemFree(path);
  return folder;
}

// Closes a kernel handle when it goes out of scope.
struct HandleCloser {
  void operator()(HANDLE handle) const {
    // Both null and INVALID_HANDLE_VALUE mean no handle: OpenProcess fails with null, CreateFile
    // with INVALID_HANDLE_VALUE.
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// The user a process token belongs to, as a buffer holding TOKEN_USER.
std::vector<BYTE> token_user(HANDLE process) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return {};
  const OwnedHandle token(raw);
  DWORD size = 0;
  // This call only asks for the size and fails by design; a size still 0 means the token could not
  // be queried at all.
  GetTokenInformation(raw, TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(raw, TokenUser, buffer.data(), size, &size)) return {};
  // An empty vector stands for an unknown user, which sid_of turns into nullptr.
  return buffer;
}

PSID sid_of(std::vector<BYTE>& user) {
  // The SID points into `user`'s buffer, so that vector must outlive every use of the result.
  return user.empty() ? nullptr : reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
}

}  // namespace

std::optional<std::wstring> current_user_sid() {
  auto user = token_user(GetCurrentProcess());
  const PSID sid = sid_of(user);
  if (sid == nullptr) return std::nullopt;
  LPWSTR text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) return std::nullopt;
  std::wstring result(text);
  // ConvertSidToStringSidW allocates with LocalAlloc; the text is copied before the buffer is
  // freed.
  LocalFree(text);
  return result;
}

bool pipe_peer_is_current_user(HANDLE pipe, bool peer_is_server) {
  ULONG process_id = 0;
  // `peer_is_server` picks which end's process the pipe is asked for; a failed query or id 0
  // counts as a stranger.
  const BOOL known = peer_is_server ? GetNamedPipeServerProcessId(pipe, &process_id)
                                    : GetNamedPipeClientProcessId(pipe, &process_id);
  if (!known || process_id == 0) return false;
  // Limited query rights suffice to open the token; a process that has ended or cannot be opened
  // makes the peer a stranger.
  const OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!process) return false;
  auto peer = token_user(process.get());
  auto own = token_user(GetCurrentProcess());
  const PSID peer_sid = sid_of(peer);
  const PSID own_sid = sid_of(own);
  // Both SIDs must be known; an unreadable token on either side yields false rather than a match.
  return peer_sid != nullptr && own_sid != nullptr && EqualSid(peer_sid, own_sid) != FALSE;
}

namespace {

// The server writes this byte only after reading a whole message from a peer of this user.
constexpr char kAck = '\x06';
// A command line is small; anything bigger is not a start of this program.
constexpr DWORD kMaxMessageBytes = 256 * 1024;

std::wstring pipe_path(const std::wstring& name) {
  return L"\\\\.\\pipe\\" + name;
}

struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};

// ReadFile on a byte pipe may return fewer bytes than asked, hence the loop; a zero-byte read
// counts as failure so a closed peer ends it instead of spinning.
bool read_exactly(HANDLE pipe, char* buffer, DWORD size) {
  DWORD done = 0;
  while (done < size) {
    DWORD got = 0;
    if (!ReadFile(pipe, buffer + done, size - done, &got, nullptr) || got == 0) return false;
    done += got;
  }
  return true;
}

// Same looping for writes; a zero-byte write is taken as failure.
bool write_all(HANDLE pipe, const char* buffer, DWORD size) {
  DWORD done = 0;
  while (done < size) {
    DWORD put = 0;
    if (!WriteFile(pipe, buffer + done, size - done, &put, nullptr) || put == 0) return false;
    done += put;
  }
  return true;
}

}  // namespace

// Shared by the PipeServer and its serving thread; the thread holds its own reference, so path and
// callback stay valid after the PipeServer is gone.
struct PipeServer::State {
  std::wstring path;
  std::function<void(std::string)> received;
  std::unique_ptr<void, LocalFreer> descriptor;
  SECURITY_ATTRIBUTES attributes{};
  // Written by the destructor on another thread while serve reads it, hence atomic.
  std::atomic<bool> stopping{false};

  HANDLE create_instance(bool first) {
    // FILE_FLAG_FIRST_PIPE_INSTANCE makes creation fail when any pipe of this name already exists.
    const DWORD open_mode = PIPE_ACCESS_DUPLEX | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    // At most one instance with 4096-byte buffers; PIPE_REJECT_REMOTE_CLIENTS refuses connections
    // from other machines.
    const DWORD pipe_mode =
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS;
    return CreateNamedPipeW(path.c_str(), open_mode, pipe_mode, 1, 4096, 4096, 0, &attributes);
  }

  // One client at a time: take its message if it runs as this user, answer,
  // let it go, wait for the next.
  void serve(HANDLE pipe) {
    while (!stopping) {
      // ERROR_PIPE_CONNECTED means a client connected between creation and this call, which still
      // counts as connected.
      const bool connected =
          ConnectNamedPipe(pipe, nullptr) != FALSE || GetLastError() == ERROR_PIPE_CONNECTED;
      // The destructor's wake-up connection lands here and is dropped unread.
      if (stopping) break;
      if (connected && pipe_peer_is_current_user(pipe, false)) {
        DWORD size = 0;
        // The length is a native-order DWORD; a larger one is skipped unanswered, so the sender
        // times out with refused.
        if (read_exactly(pipe, reinterpret_cast<char*>(&size), sizeof size) &&
            size <= kMaxMessageBytes) {
          std::string message(size, '\0');
          if (read_exactly(pipe, message.data(), size)) {
            write_all(pipe, &kAck, 1);
            // Waits until the client has read the acknowledgement; `received` then runs on this
            // thread, not the event loop, so the callback must be callable from any thread.
            FlushFileBuffers(pipe);
            received(std::move(message));
          }
        }
      }
      // Always disconnected, even for a stranger, because the single instance must be free for the
      // next client.
      DisconnectNamedPipe(pipe);
    }
    CloseHandle(pipe);
  }
};

PipeServer::Start PipeServer::start(const std::wstring& name,
                                    std::function<void(std::string)> received) {
  // No SID means no DACL can be built, so nothing is listening.
  const auto sid = current_user_sid();
  if (!sid) return Start::failed;
  auto state = std::make_shared<State>();
  state->path = pipe_path(name);
  state->received = std::move(received);
  // Protected DACL: full access for this user's SID, nothing for anyone else.
  const std::wstring sddl = L"D:P(A;;GA;;;" + *sid + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                            &descriptor, nullptr)) {
    return Start::failed;
  }
  // Freed with LocalFree when the last holder of the state lets go, which may be the thread.
  state->descriptor.reset(descriptor);
  state->attributes.nLength = sizeof state->attributes;
  state->attributes.lpSecurityDescriptor = descriptor;
  state->attributes.bInheritHandle = FALSE;
  const HANDLE pipe = state->create_instance(true);
  if (pipe == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Either error is taken as another listener already holding the name, letting the caller hand
    // over instead.
    return error == ERROR_ACCESS_DENIED || error == ERROR_PIPE_BUSY ? Start::in_use : Start::failed;
  }
  state_ = state;
  // state_ is set only on success; the detached thread keeps its own copy of the state and may
  // outlive this object.
  std::thread([state, pipe] { state->serve(pipe); }).detach();
  return Start::listening;
}

PipeServer::~PipeServer() {
  // A server that never started has no thread to stop.
  if (!state_) return;
  // Set before the wake-up so the thread sees it as soon as ConnectNamedPipe returns.
  state_->stopping = true;
  // A connection of our own wakes the thread from its wait; it then ends and
  // lets go of the shared state.
  const HANDLE wake = CreateFileW(state_->path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  // The connection is closed at once; its only purpose is to end the thread's wait.
  if (wake != INVALID_HANDLE_VALUE) CloseHandle(wake);
}

PipeSend send_over_pipe(const std::wstring& name, const std::string& message, DWORD timeout_ms) {
  // Refused without connecting, matching the server's limit.
  if (message.size() > kMaxMessageBytes) return PipeSend::refused;
  const auto path = pipe_path(name);
  // Kept as a tick count; the signed differences below stay correct when GetTickCount wraps, e.g.
  // deadline 1000 after a wrap minus now 4294967000 gives 1296.
  const DWORD deadline = GetTickCount() + timeout_ms;
  HANDLE raw = INVALID_HANDLE_VALUE;
  for (;;) {
    // Identification only: the server may learn who we are, never act as us.
    raw = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (raw != INVALID_HANDLE_VALUE) break;
    const DWORD error = GetLastError();
    // No pipe of this name: nobody listens.
    if (error == ERROR_FILE_NOT_FOUND) return PipeSend::nobody;
    // The pipe's DACL shuts this user out, so its listener belongs to another user.
    if (error == ERROR_ACCESS_DENIED) return PipeSend::stranger;
    // Other open errors are treated as no listener.
    if (error != ERROR_PIPE_BUSY) return PipeSend::nobody;
    const auto left = static_cast<LONG>(deadline - GetTickCount());
    // ERROR_PIPE_BUSY: the single instance is serving someone; wait for it within the time left,
    // e.g. 3000 ms minus time already spent.
    if (left <= 0 || !WaitNamedPipeW(path.c_str(), static_cast<DWORD>(left))) {
      return PipeSend::refused;
    }
  }
  // Owned from here so every later return closes the handle.
  const OwnedHandle pipe(raw);
  // The message may carry sign-in links: only a copy of this user gets it.
  if (!pipe_peer_is_current_user(raw, true)) return PipeSend::stranger;
  // Native-order DWORD, as the server reads it.
  const auto size = static_cast<DWORD>(message.size());
  if (!write_all(raw, reinterpret_cast<const char*>(&size), sizeof size) ||
      !write_all(raw, message.data(), size)) {
    return PipeSend::refused;
  }
  // Wait for the answer without blocking past the deadline.
  for (;;) {
    DWORD available = 0;
    // Polled rather than read so the deadline holds even if the server stalls; a failure means the
    // server has disconnected.
    if (!PeekNamedPipe(raw, nullptr, 0, nullptr, &available, nullptr)) return PipeSend::refused;
    if (available > 0) break;
    if (static_cast<LONG>(deadline - GetTickCount()) <= 0) return PipeSend::refused;
    // Checks again every 20 ms until data arrives or the deadline passes.
    Sleep(20);
  }
  char answer = 0;
  if (!read_exactly(raw, &answer, 1)) return PipeSend::refused;
  // Any byte other than kAck means the message was not taken.
  return answer == kAck ? PipeSend::delivered : PipeSend::refused;
}

// System text for a Win32 code, or "error 5"-style text when none exists, without the trailing
// line break system messages end with.
std::wstring error_text(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text =
      length != 0 ? std::wstring(buffer, length) : L"error " + std::to_wstring(code);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.pop_back();
  }
  return text;
}

bool install_glass_frame(HWND window) {
  if (window == nullptr) return false;
  // Fails for a null handle or a refused subclass; the DWM calls' results are ignored, so systems
  // lacking these attributes keep their usual frame.
  if (!SetWindowSubclass(window, glass_frame_procedure, kGlassSubclassId, 0)) return false;
  const DWORD corner = kCornerRound;
  DwmSetWindowAttribute(window, kAttributeCornerPreference, &corner, sizeof corner);
  const DWORD border = kColourNone;
  DwmSetWindowAttribute(window, kAttributeBorderColour, &border, sizeof border);
  return true;
}

std::optional<std::wstring> local_app_data_folder() {
  return known_folder(FOLDERID_LocalAppData);
}

std::optional<std::wstring> roaming_app_data_folder() {
  return known_folder(FOLDERID_RoamingAppData);
}

std::optional<std::wstring> set_run_entry(const std::wstring& name, const std::wstring& command) {
  HKEY key = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE,
                                   nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return error_text(static_cast<DWORD>(status));
  // REG_SZ sizes are in bytes including the terminator: a 10-character command gives 22 bytes.
  const auto bytes = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
  status = RegSetValueExW(key, name.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(command.c_str()), bytes);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return error_text(static_cast<DWORD>(status));
  return std::nullopt;
}

std::optional<std::wstring> remove_run_entry(const std::wstring& name) {
  const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, name.c_str());
  // A value that is already missing counts as removed, so disabling twice is no error.
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
    return error_text(static_cast<DWORD>(status));
  }
  return std::nullopt;
}

bool has_run_entry(const std::wstring& name) {
  // Only presence as a string value is checked, not which program it starts.
  return RegGetValueW(HKEY_CURRENT_USER, kRunKey, name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                      nullptr) == ERROR_SUCCESS;
}

std::optional<std::wstring> register_quick_capture_hot_key(int id) {
  // With no window the hot key belongs to this thread and WM_HOTKEY arrives with hwnd null;
  // MOD_NOREPEAT stops a held combination from firing again.
  if (!RegisterHotKey(nullptr, id, MOD_CONTROL | MOD_SHIFT | MOD_NOREPEAT, VK_SPACE)) {
    return error_text(GetLastError());
  }
  return std::nullopt;
}

void unregister_quick_capture_hot_key(int id) {
  UnregisterHotKey(nullptr, id);
}

bool is_hot_key_message(const MSG& message, int id) {
  return message.hwnd == nullptr && message.message == WM_HOTKEY &&
         message.wParam == static_cast<WPARAM>(id);
}

namespace {

// A null `name` writes the key's default value.
std::optional<std::wstring> set_string(HKEY root, const std::wstring& path, const wchar_t* name,
                                       const std::wstring& value) {
  HKEY key = nullptr;
  LSTATUS status =
      RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return error_text(static_cast<DWORD>(status));
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  status =
      RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return error_text(static_cast<DWORD>(status));
  return std::nullopt;
}

}  // namespace

std::optional<std::wstring> url_scheme_command(const std::wstring& scheme) {
  const std::wstring path = scheme + L"\\shell\\open\\command";
  DWORD bytes = 0;
  // HKEY_CLASSES_ROOT merges user and machine classes, so a handler set for the whole machine also
  // counts; this first call only asks for the size in bytes.
  if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr,
                   &bytes) != ERROR_SUCCESS ||
      bytes < sizeof(wchar_t)) {
    return std::nullopt;
  }
  std::wstring value(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value.data(),
                   &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The byte count includes the terminator, so the text is cut at its first null.
  value.resize(wcsnlen(value.c_str(), value.size()));
  if (value.empty()) return std::nullopt;
  return value;
}

std::optional<std::wstring> set_url_scheme_handler(const std::wstring& scheme,
                                                   const std::wstring& command) {
  const std::wstring base = L"Software\\Classes\\" + scheme;
  // Written in order; the first failure returns and values already written stay. The empty "URL
  // Protocol" value marks the key as a URL scheme.
  if (auto error = set_string(HKEY_CURRENT_USER, base, nullptr, L"URL:Quillmoor")) return error;
  if (auto error = set_string(HKEY_CURRENT_USER, base, L"URL Protocol", L"")) return error;
  return set_string(HKEY_CURRENT_USER, base + L"\\shell\\open\\command", nullptr, command);
}

}  // namespace qm::shell::win32
