/*
 * Answers each download request of the profile by picking a file name from the page's suggestion,
 * then either saving straight into the folder named by QUILLMOOR_DOWNLOAD_DIR or asking through a
 * save dialog opened on the downloads folder. A cancelled dialog cancels the download and reports
 * "cancelled". Otherwise the download is accepted, and a finish handler reports "completed" or
 * "failed" with the file name, the full path and, on failure, the reason. The page is held by a
 * guarded pointer, so once it is deleted nothing more is reported to it.
 */
#include "files/downloads.hpp"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>

namespace qm::shell {

namespace {

QString configured_folder(const char* variable) {
  return qEnvironmentVariable(variable);
}

// The order of choice is QUILLMOOR_DOWNLOAD_DIR, then the system's download location, then the
// home folder.
QString downloads_folder() {
  const auto fixed = configured_folder("QUILLMOOR_DOWNLOAD_DIR");
  if (!fixed.isEmpty()) return fixed;
  auto folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  return folder;
}

}  // namespace

// Example: "..\a\.hidden" becomes "../a/.hidden", which keeps ".hidden", which loses its leading
// dot to become "hidden". A suggestion of only dots or blanks, such as "..", ends up as
// "download".
QString download_file_name(const QString& suggested) {
  // Only the last part of what the page suggests, and nothing that hides or
  // climbs: the page chooses a name, never a folder.
  auto name = QFileInfo(QString(suggested).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
  name.remove(QLatin1Char('\0'));
  while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
  if (name.trimmed().isEmpty()) name = QStringLiteral("download");
  return name.left(200);
}

Downloads::Downloads(QWebEngineProfile& profile, Report report, QObject* parent)
    : QObject(parent), report_(std::move(report)) {
  connect(&profile, &QWebEngineProfile::downloadRequested, this, &Downloads::on_requested);
}

void Downloads::on_requested(QWebEngineDownloadRequest* download) {
  // The guarded pointer turns null if the page is destroyed before the download ends.
  const QPointer<QWebEnginePage> page(download->page());
  const auto name = download_file_name(download->suggestedFileName());
  const auto folder = downloads_folder();
  QString target;
  // With the variable set, no dialog is shown.
  if (!configured_folder("QUILLMOOR_DOWNLOAD_DIR").isEmpty()) {
    target = QDir(folder).filePath(name);
  } else {
    QWidget* owner = nullptr;
    if (page) {
      // The dialog belongs to the window showing the page, or to no window when no view holds it.
      if (auto* view = qobject_cast<QWebEngineView*>(QWebEngineView::forPage(page))) {
        owner = view->window();
      }
    }
    target = QFileDialog::getSaveFileName(owner, QString(), QDir(folder).filePath(name));
  }
  // An empty path means the dialog was cancelled.
  if (target.isEmpty()) {
    download->cancel();
    if (page) report_(page, {{QStringLiteral("state"), QStringLiteral("cancelled")}});
    return;
  }
  const QFileInfo info(target);
  download->setDownloadDirectory(info.absolutePath());
  download->setDownloadFileName(info.fileName());
  connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, download, page] {
    if (!download->isFinished() || !page) return;
    // Any end other than DownloadCompleted counts as failed.
    const bool written = download->state() == QWebEngineDownloadRequest::DownloadCompleted;
    QJsonObject details{
        {QStringLiteral("state"), written ? QStringLiteral("completed") : QStringLiteral("failed")},
        {QStringLiteral("file"), download->downloadFileName()},
        {QStringLiteral("path"),
         QDir(download->downloadDirectory()).filePath(download->downloadFileName())}};
    if (!written) details.insert(QStringLiteral("reason"), download->interruptReasonString());
    report_(page, details);
  });
  download->accept();
}

}  // namespace qm::shell
