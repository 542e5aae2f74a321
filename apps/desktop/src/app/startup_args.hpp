#pragma once

#include <QStringList>

namespace qm::shell {

// The start-with-the-system entry passes exactly this argument; nothing that
// merely contains it counts.
inline bool started_by_autostart(const QStringList& arguments) {
  return arguments.contains(QStringLiteral("--autostart"), Qt::CaseSensitive);
}

}  // namespace qm::shell
