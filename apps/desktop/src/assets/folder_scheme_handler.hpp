#pragma once

#include <QString>
#include <QWebEngineUrlSchemeHandler>

namespace qm::shell {

// Answers app://quillmoor/... from a folder holding the built web app, with the
// single-page fallback to index.html for every path that is not a file.
class FolderSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
 public:
  explicit FolderSchemeHandler(QString root, QObject* parent = nullptr);
  void requestStarted(QWebEngineUrlRequestJob* job) override;

  static QByteArray mime_type_for(const QString& path);

 private:
  QString root_;
};

}  // namespace qm::shell
