// Links the Win32 side of the platform layer into a program, so that the cross
// compiler checks every call and every library it needs.
#include "platform/windows/win32_shell.hpp"

int main() {
  const bool glass = qm::shell::win32::install_glass_frame(GetDesktopWindow());
  const auto folder = qm::shell::win32::local_app_data_folder();
  const bool run = qm::shell::win32::has_run_entry(L"Quillmoor-check");
  return (glass || folder || run) ? 0 : 1;
}
