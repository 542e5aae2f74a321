// Links the Win32 side of the platform layer into a program, so that the cross
// compiler checks every call and every library it needs.
#include "platform/windows/win32_shell.hpp"

// Each call gets throwaway arguments: the desktop window, a check-only scheme, pipe and run-entry
// name, hot key id 1, a zeroed message, and standard input as a pipe handle.
int main() {
  const bool glass = qm::shell::win32::install_glass_frame(GetDesktopWindow());
  const auto folder = qm::shell::win32::local_app_data_folder();
  const bool run = qm::shell::win32::has_run_entry(L"Quillmoor-check");
  const auto hot_key = qm::shell::win32::register_quick_capture_hot_key(1);
  MSG message{};
  const bool pressed = qm::shell::win32::is_hot_key_message(message, 1);
  qm::shell::win32::unregister_quick_capture_hot_key(1);
  // The command has the shape of a scheme handler: a quoted program followed by the quoted %1
  // argument placeholder.
  const auto scheme = qm::shell::win32::set_url_scheme_handler(L"quillmoor-check", L"\"x\" \"%1\"");
  const auto handler = qm::shell::win32::url_scheme_command(L"quillmoor-check");
  const auto sid = qm::shell::win32::current_user_sid();
  const bool own =
      qm::shell::win32::pipe_peer_is_current_user(GetStdHandle(STD_INPUT_HANDLE), true);
  qm::shell::win32::PipeServer server;
  const auto listening = server.start(L"quillmoor-check", [](std::string) {});
  const auto sent = qm::shell::win32::send_over_pipe(L"quillmoor-check", "x", 100);
  const bool channel = listening == qm::shell::win32::PipeServer::Start::listening &&
                       sent == qm::shell::win32::PipeSend::delivered;
  // The exit code depends on every result, so no call's result goes unused.
  return (channel || glass || folder || run || hot_key || pressed || scheme || handler || sid ||
          own)
             ? 0
             : 1;
}
