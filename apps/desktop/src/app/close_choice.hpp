#pragma once

#include <mutex>

namespace qm::shell {

// What closing the main window does; unset until the page pushes the person's
// choice, at every start.
enum class CloseChoiceState { unset, to_tray, quit };

// What the shell does with a close request of the main window.
enum class CloseAction {
  quit,  // let the close go through and end the application
  hide,  // keep the window, hidden; the app stays in the tray
  ask,   // keep the window and ask the page
};

CloseAction close_action_for(CloseChoiceState state);

// The one process-wide close choice. The lock is held only to read or write
// the value, never across a window call or an exit.
class CloseChoice {
 public:
  CloseChoiceState get() const {
    const std::lock_guard lock(mutex_);
    return state_;
  }
  void set(bool to_tray) {
    const std::lock_guard lock(mutex_);
    state_ = to_tray ? CloseChoiceState::to_tray : CloseChoiceState::quit;
  }

 private:
  mutable std::mutex mutex_;
  CloseChoiceState state_ = CloseChoiceState::unset;
};

}  // namespace qm::shell
