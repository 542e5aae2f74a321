/*
 * Ties a view's print requests to a choice of printer and a print run, then reports the end to the
 * page. A single PrintJob is shared by the request handler and the finish handlers; it carries a
 * busy flag and the report. A request that arrives while busy is dropped without a report. The
 * printer is either a PDF file named by QUILLMOOR_PRINT_TO_PDF, chosen without a dialog, or the
 * dialog's choice; a refused dialog reports "cancelled".
 */
#include "files/printing.hpp"

#include <QDebug>
#include <QPrintDialog>
#include <QPrinter>
#include <QWebEngineView>
#include <QWidget>
#include <memory>

namespace qm::shell {

namespace {

// The printer the page goes to, or none when the person cancelled.
std::shared_ptr<QPrinter> choose_printer(QWidget& window) {
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  const auto pdf = qEnvironmentVariable("QUILLMOOR_PRINT_TO_PDF");
  if (!pdf.isEmpty()) {
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    return printer;
  }
  QPrintDialog dialog(printer.get(), &window);
  // A null result tells the caller to report "cancelled".
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  return printer;
}

QJsonObject ended(bool done) {
  return {{QStringLiteral("state"), done ? QStringLiteral("completed") : QStringLiteral("failed")}};
}

struct PrintJob {
  bool busy = false;
  PrintReport report;
};

void print(QWebEngineView& view, const std::shared_ptr<QPrinter>& printer,
           const std::shared_ptr<PrintJob>& job) {
  job->busy = true;
  // Only a PDF target with a file name goes through the engine's PDF path; any other printer goes
  // through print().
  if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
    QObject::connect(
        &view, &QWebEngineView::pdfPrintingFinished, &view,
        [job](const QString& file, bool written) {
          job->busy = false;
          if (!written) qWarning() << "the page could not be printed to" << file;
          job->report(ended(written));
        },
        Qt::SingleShotConnection);
    view.printToPdf(printer->outputFileName(), printer->pageLayout(), printer->pageRanges());
    return;
  }
  // The printer must outlive the print job, which ends after this returns.
  QObject::connect(
      &view, &QWebEngineView::printFinished, &view,
      [printer, job](bool printed) {
        job->busy = false;
        if (!printed) qWarning() << "the page could not be printed on" << printer->printerName();
        job->report(ended(printed));
      },
      Qt::SingleShotConnection);
  view.print(printer.get());
}

}  // namespace

void handle_print_requests(QWebEngineView& view, QWidget& window, PrintReport report) {
  // The job is shared by every handler, so it lives as long as any of them.
  auto job = std::make_shared<PrintJob>(PrintJob{false, std::move(report)});
  QObject::connect(&view, &QWebEngineView::printRequested, &window, [&view, &window, job] {
    // The engine takes one print job per page at a time.
    if (job->busy) return;
    const auto printer = choose_printer(window);
    if (!printer) {
      job->report({{QStringLiteral("state"), QStringLiteral("cancelled")}});
      return;
    }
    print(view, printer, job);
  });
}

}  // namespace qm::shell
