#pragma once

namespace qm::shell {

// The reverse-domain name of the app: it names the data folders and the
// credential store's service.
inline constexpr const char* kAppIdentifier = "app.quillmoor.desktop";

// The window labels that may use the shell, in one list.
inline constexpr const char* kWindowLabels[] = {
    "main",       "float-timer",   "float-pomodoro", "float-notes",
    "float-todo", "float-capture", "float-wins",     "float-notice",
};

// The floating windows drawn with the glass frame.
inline constexpr const char* kGlassLabels[] = {
    "float-timer", "float-pomodoro", "float-notes", "float-todo", "float-capture",
};

}  // namespace qm::shell
