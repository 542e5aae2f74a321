/*
 * Maps the stored close choice to an action; unset, or any unlisted value, falls through to asking
 * the page.
 */
#include "app/close_choice.hpp"

namespace qm::shell {

CloseAction close_action_for(CloseChoiceState state) {
  switch (state) {
    case CloseChoiceState::quit:
      return CloseAction::quit;
    case CloseChoiceState::to_tray:
      return CloseAction::hide;
    case CloseChoiceState::unset:
      break;
  }
  return CloseAction::ask;
}

}  // namespace qm::shell
