#pragma once

#include <QJsonObject>
#include <functional>

class QWebEngineView;
class QWidget;

namespace qm::shell {

// `window.print()` in a page: the system's print dialog, then the page on the
// chosen printer. Printing to a PDF file (the dialog's choice, or with
// QUILLMOOR_PRINT_TO_PDF=<file> without the dialog) writes the engine's own
// PDF, whose text stays text, instead of a picture of every page.
//
// The engine lets `window.print()` return before the page is printed, so a
// page learns the end through `report`: {state: completed | cancelled |
// failed}. A print-only copy of something must stay in the page until then.
using PrintReport = std::function<void(const QJsonObject& details)>;
void handle_print_requests(QWebEngineView& view, QWidget& window, PrintReport report);

}  // namespace qm::shell
