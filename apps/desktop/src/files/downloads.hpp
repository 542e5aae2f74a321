#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>

class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QWebEnginePage;
class QWebEngineView;
class QWidget;

namespace qm::shell {

// Where a download goes: the folder the save dialog opens in (or, with
// QUILLMOOR_DOWNLOAD_DIR set, the folder it is saved to without asking) and
// a file name that cannot leave that folder.
QString download_file_name(const QString& suggested);

// Files the pages download: a save dialog on the downloads folder, then a
// report to the page when the file is written, refused or failed, so that a
// download never ends unseen.
class Downloads : public QObject {
  Q_OBJECT
 public:
  // `report(page, details)` tells the page that started it how it ended.
  using Report = std::function<void(QWebEnginePage* page, const QJsonObject& details)>;
  Downloads(QWebEngineProfile& profile, Report report, QObject* parent = nullptr);

 private:
  void on_requested(QWebEngineDownloadRequest* download);
  Report report_;
};

}  // namespace qm::shell
