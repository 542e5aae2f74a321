#pragma once

#include <functional>

class QObject;

namespace qm::shell {

class ShellWindow;

// The quick-capture shortcut went down: the main page opens the capture
// window (event quill://quick-capture); the main window itself stays as it
// is. Logged when the main page cannot be told.
void tell_quick_capture(ShellWindow* main);

// Registers Control + Shift + Space system-wide for as long as `context`
// lives; each press runs `pressed`. A refusal (another program owns the
// combination) is logged and the program runs without it.
void start_quick_capture_shortcut(QObject& context, std::function<void()> pressed);

}  // namespace qm::shell
