/*
 * Serves app requests from a folder on disk. requestStarted maps the URL path under the canonical
 * root and falls back to the root's index.html for anything that is not a file inside it. It
 * replies with the file's bytes and a type chosen by extension.
 */
#include "assets/folder_scheme_handler.hpp"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineUrlRequestJob>

namespace qm::shell {

// The root is stored canonical, so the prefix test against canonicalFilePath compares like with
// like, links included.
FolderSchemeHandler::FolderSchemeHandler(QString root, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), root_(QDir(root).canonicalPath()) {}

QByteArray FolderSchemeHandler::mime_type_for(const QString& path) {
  const auto suffix = QFileInfo(path).suffix().toLower();
  if (suffix == "html") return "text/html";
  if (suffix == "js" || suffix == "mjs") return "text/javascript";
  if (suffix == "css") return "text/css";
  if (suffix == "svg") return "image/svg+xml";
  if (suffix == "webp") return "image/webp";
  if (suffix == "png") return "image/png";
  if (suffix == "woff2") return "font/woff2";
  if (suffix == "webmanifest") return "application/manifest+json";
  if (suffix == "txt") return "text/plain";
  if (suffix == "json") return "application/json";
  return "application/octet-stream";
}

void FolderSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QString path = QDir::cleanPath(job->requestUrl().path());
  QString file = root_ + path;
  const QFileInfo info(file);
  // Only files inside the root are served; everything else loads the app shell.
  if (path.contains("..") || !info.isFile() || !info.canonicalFilePath().startsWith(root_ + "/")) {
    file = root_ + "/index.html";
  }
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) {
    // Reached when the chosen file, possibly the fallback index.html, cannot be opened.
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  auto* buffer = new QBuffer(job);  // owned by the job, freed with it
  buffer->setData(in.readAll());
  buffer->open(QIODevice::ReadOnly);
  job->reply(mime_type_for(file), buffer);
}

}  // namespace qm::shell
