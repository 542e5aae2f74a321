#pragma once

#include <QJsonObject>
#include <QString>

#include "bridge/command_bridge.hpp"

namespace qm::shell {

class ShellApp;

// The window operations of the page API, asked by the page of the window
// `caller`. The target is the window named by the argument "label" (default:
// the caller's own); each operation is one row of a table saying whether it
// needs a target label, an open target window, or neither. Refused: a label
// no window may have, a window that is not open, an unknown operation.
CommandOutcome run_window_operation(ShellApp& app, const QString& caller, const QString& operation,
                                    const QJsonObject& arguments);

}  // namespace qm::shell
